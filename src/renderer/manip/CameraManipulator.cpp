#include "renderer/manip/CameraManipulator.h"

#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"
#include "renderer/manip/InputFlags.h"
#include "renderer/manip/ModelBounds.h"
#include "renderer/manip/OverlayRenderers.h"
#include "renderer/manip/PickingHelper.h"
#include "renderer/manip/ScreenRay.h"
#include "renderer/manip/ViewState.h"

#include "data/BBox.h"
#include "data/Polyline.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCView.h"
#include "datatools/BBoxUtils.h"
#include "datatools/MeshUtils.h"
#include "framework/FileUtils.h"
#include "framework/IDocument.h"
#include "framework/IFrame.h"
#include "math/PointUtils.h"
#include "math/QuatUtils.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/Cursor.h"
#include "rendermodel/IPickCanvas.h"
#include "rendermodel/IRendererFactory.h"
#include "rendermodel/Orders.h"
#include "rendermodel/RFactory.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/OverlayGeometry.h"
#include "rendertools/PickFilters.h"
#include "rendertools/RenderDataTools.h"
#include "rendertools/SizeCuller.h"

#include <utility>

namespace bvxgl {

typedef bvxmath::Tuple<float, 3> V3;

namespace {
constexpr float kStep = 1.1f;          // zoom factor of one motion event or wheel message
constexpr float kKeyAngle = 10.0f;     // arrow keys: quaternion angle before interpolation
constexpr float kKeyFraction = 0.068f;
constexpr float kCullFactor = 0.075f;
} // namespace

CameraManipulator::CameraManipulator(std::shared_ptr<bvx::IFrame> frame,
                                     std::shared_ptr<ViewState> viewState,
                                     std::shared_ptr<Cursor> cursors)
    : IManipulator(std::move(cursors)), m_frame(std::move(frame)), m_viewState(std::move(viewState)),
      m_zoombox(std::make_shared<ZoomboxRenderer>()), m_crossHair(std::make_shared<CrossHairRenderer>()),
      m_factory(createRendererFactory()), m_lastX(0), m_lastY(0), m_pressX(0), m_pressY(0), m_moved(0),
      m_operation(ROTATE), m_orientationCycle{0, 1, 3, 4, 2, 6, 5}, m_currentOrientation(0),
      m_available(ALL_OPERATIONS), m_chord(false)
{
    if (m_frame)
        m_document = m_frame->getDocument();
    m_operation = bvx::FileUtils::is2DViewer() ? PAN : ROTATE;
    setOperation(m_operation);
}
CameraManipulator::CameraManipulator(const CameraManipulator&) = default;
CameraManipulator& CameraManipulator::operator=(const CameraManipulator&) = default;
CameraManipulator::~CameraManipulator() = default;

std::shared_ptr<SCRenderer> CameraManipulator::renderer() const
{
    return bvx::schema<SCRenderer>(m_document);
}

short CameraManipulator::order() { return order::kCamera; }

FrameStatus CameraManipulator::mouseButtonDown(FrameStatus status, unsigned int keyFlags,
                                               MouseButton button, int x, int y)
{
    if (isTouchGenerated(keyFlags))
        return NOT_CONSUMED;
    if (const auto view = bvx::schema<bvxsg::SCView>(m_document))
        view->viewValue1 = 0;
    if (m_viewState)
        m_viewState->reset();
    const int recorded = pressedButton();
    m_lastX = m_pressX = x;
    m_lastY = m_pressY = y;
    if (recorded != -1)
        resetSizeCulling();
    m_chord = (recorded == BUTTON_LEFT && button == BUTTON_RIGHT) ||
              (recorded == BUTTON_RIGHT && button == BUTTON_LEFT);
    if (IManipulator::mouseButtonDown(status, keyFlags, button, x, y) == CONSUMED)
        return CONSUMED;
    if ((button == BUTTON_LEFT || button == BUTTON_MIDDLE) && m_operation == SPIN)
        activateSpinOperation(x, y);
    m_moved = 0;
    return NOT_CONSUMED;
}

void CameraManipulator::rubberBand(int x, int y, std::shared_ptr<SCRenderer>& r)
{
    removeCrossHair();
    const auto geometry = bvxglutils::ZoomboxUtils::createGeometry(r->camera, m_pressX, m_pressY, x, y);
    m_zoombox->set(m_factory->createMeshRenderer(geometry.first),
                   m_factory->createPolylineRenderer(geometry.second));
    m_moved = 1;
    r->viewMoving = true;
    invalidate(r);
}

FrameStatus CameraManipulator::mouseMotion(unsigned int keyFlags, int x, int y)
{
    if (IManipulator::mouseMotion(keyFlags, x, y) == CONSUMED)
        resetSizeCulling();
    m_moved = 0;
    if (pressedButton() == -1) {
        m_lastX = m_pressX = x;
        m_lastY = m_pressY = y;
        return NOT_CONSUMED;
    }
    auto r = renderer();
    if (!r || !r->camera)
        return NOT_CONSUMED;
    const auto camera = r->camera;
    const unsigned int flags = mouseFlags(keyFlags);
    const int dx = x - m_lastX;
    const int dy = y - m_lastY;
    const bool out = dy != 0 ? dy > 0 : dx > 0;
    bool action = false;
    bool rubber = false;

    if (flags == KEYFLAG_LBUTTON) {
        if (available(m_operation)) {
            switch (m_operation) {
            case ROTATE:
            case SPIN:
                doSizeCulling();
                CameraHelper::rotate(dx, dy, camera);
                action = true;
                break;
            case PAN:
                doSizeCulling();
                removeCrossHair();
                CameraHelper::translate(dx, dy, camera);
                action = true;
                break;
            case ZOOM:
                doSizeCulling();
                removeCrossHair();
                CameraHelper::zoom(m_pressX, m_pressY, kStep, out, camera);
                action = true;
                break;
            case ZOOM_BOX:
                rubberBand(x, y, r);
                rubber = true;
                break;
            default:
                break;
            }
        }
    } else if (pressedButton() == BUTTON_MIDDLE) {
        doSizeCulling();
        if ((flags & KEYFLAG_CONTROL) != 0 && available(PAN)) {
            removeCrossHair();
            CameraHelper::translate(dx, dy, camera);
        } else if (flags == KEYFLAG_MBUTTON) {
            if (available(SPIN)) {
                if (!bvx::FileUtils::is2DViewer())
                    CameraHelper::rotate(dx, dy, camera);
            } else if (available(ROTATE)) {
                removeCrossHair();
                CameraHelper::rotate(dx, dy, camera);
            }
        }
        action = true;  // a middle drag is always the camera's
    } else if (m_chord) {
        doSizeCulling();
        removeCrossHair();
        CameraHelper::translate(dx, dy, camera);
        action = true;
    } else if (pressedButton() == BUTTON_RIGHT) {
        doSizeCulling();
        removeCrossHair();
        CameraHelper::zoom(m_pressX, m_pressY, kStep, out, camera);
        action = true;
    } else if ((flags & (KEYFLAG_CONTROL | KEYFLAG_LBUTTON)) == (KEYFLAG_CONTROL | KEYFLAG_LBUTTON) &&
               m_operation != SELECT) {
        action = true;  // consumed so that later manipulators do not see the drag
    }
    if (action && !rubber) {
        m_moved = 1;
        r->viewMoving = true;
    }
    m_lastX = x;
    m_lastY = y;
    if (m_moved == 1 && r->pickCanvas)
        r->pickCanvas->Invalidate();
    return m_moved == 1 ? CONSUMED : NOT_CONSUMED;
}

FrameStatus CameraManipulator::mouseButtonUp(FrameStatus status, unsigned int keyFlags,
                                             MouseButton button, int x, int y)
{
    FrameStatus result = IManipulator::mouseButtonUp(status, keyFlags, button, x, y);
    if (isTouchGenerated(keyFlags))
        return result;
    if (m_operation == ZOOM_BOX && available(ZOOM_BOX))
        m_zoombox->resetBox();
    const auto r = renderer();
    if (r)
        r->viewMoving = false;
    m_chord = false;
    if (result == CONSUMED) {
        resetSizeCulling();
        return CONSUMED;
    }
    const bool dragged = m_pressX != m_lastX || m_pressY != m_lastY;
    if (button == BUTTON_LEFT) {
        if (m_operation == ZOOM_BOX && dragged && r && r->camera) {
            CameraHelper::zoomBox(m_pressX, m_pressY, m_lastX, m_lastY, r->camera);
            m_zoombox->set(std::shared_ptr<IRenderer>(), std::shared_ptr<IRenderer>());
        }
        if (dragged)
            result = m_moved == 1 ? CONSUMED : NOT_CONSUMED;
    }
    // No button: a right press straight after a left click is a zoom, not a chord.
    setPressedButton(-1);
    m_moved = 0;
    resetSizeCulling();
    return result;
}

FrameStatus CameraManipulator::mouseWheel(unsigned int, int delta)
{
    const auto r = renderer();
    if (!r || !r->camera || !available(ZOOM))
        return NOT_CONSUMED;
    if (available(SPIN))
        removeCrossHair();
    CameraHelper::zoom(m_pressX, m_pressY, kStep, delta > 0, r->camera);
    if (r->pickCanvas)
        r->pickCanvas->Invalidate();
    return CONSUMED;
}

FrameStatus CameraManipulator::keyDown(FrameStatus, unsigned int key, unsigned int, unsigned int)
{
    const auto r = renderer();
    if (!r || !r->camera)
        return NOT_CONSUMED;
    V3 eye, target, direction, up;
    CameraHelper::getEyeTargetUp(r->camera, eye, target, direction, up, false);
    const V3 right = bvxmath::PointUtils::cross(direction, up);
    if (key == KEY_ESCAPE) {
        if (m_viewState)
            m_viewState->reset();
        if (m_operation == ZOOM || m_operation == ZOOM_BOX) {
            m_operation = bvx::FileUtils::is2DViewer() ? PAN : ROTATE;
            return CONSUMED;
        }
        return NOT_CONSUMED;
    }
    V3 axis;
    float angle = 0.0f;
    switch (key) {
    case KEY_UP: axis = right; angle = kKeyAngle; break;
    case KEY_DOWN: axis = right; angle = -kKeyAngle; break;
    case KEY_LEFT: axis = up; angle = kKeyAngle; break;
    case KEY_RIGHT: axis = up; angle = -kKeyAngle; break;
    default: return NOT_CONSUMED;
    }
    auto q = bvxmath::QuatUtils::create(axis, angle);
    q = bvxmath::QuatUtils::interpolate(q, kKeyFraction);
    CameraHelper::rotateBy(q, r->camera);
    r->viewMoving = true;
    return CONSUMED;
}

FrameStatus CameraManipulator::keyUp(FrameStatus, unsigned int, unsigned int, unsigned int)
{
    if (const auto r = renderer())
        r->viewMoving = false;
    return NOT_CONSUMED;
}

void CameraManipulator::init()
{
    IManipulator::init();
    m_lastX = m_lastY = m_pressX = m_pressY = 0;
    m_moved = 0;
    m_available = ALL_OPERATIONS;
    resetSizeCulling();
    m_meshCuller.reset();
    m_polylineCuller.reset();
    m_vertexCuller.reset();
}

bool CameraManipulator::setCursor()
{
    if (!cursors())
        return false;
    switch (m_operation) {
    case SELECT: case ROTATE: case PAN: case ZOOM: case ZOOM_BOX: case SPIN:
        return CursorService::show(cursors()->get(static_cast<short>(m_operation)));
    default:
        return false;
    }
}

void CameraManipulator::setOperation(Operation operation)
{
    m_operation = operation;
    const auto r = renderer();
    if (!r)
        return;
    setResetZoomBoxOperation(r, operation);
    setResetSpinOperation(r, operation);
}

void CameraManipulator::setResetSpinOperation(std::shared_ptr<SCRenderer> r, Operation operation)
{
    if (operation == SPIN)
        setSpinOperation(r);
    else
        resetSpinOperation(r);
}

void CameraManipulator::invalidate(std::shared_ptr<SCRenderer> r)
{
    if (r && !r->canvases.empty())
        bvxglutils::RenderDataTools::invalidate(r, r->canvases.front(), false, false);
}

void CameraManipulator::removeCrossHair()
{
    const auto r = renderer();
    if (!r || !r->camera || !CameraHelper::getSpin(r->camera))
        return;
    m_crossHair->reset(std::shared_ptr<IRenderer>());
    invalidate(r);
}

void CameraManipulator::showCrossHair(int x, int y, std::shared_ptr<SCRenderer>& r)
{
    m_crossHair->reset(std::shared_ptr<IRenderer>());
    auto polyline = std::make_shared<bvxsg::Polyline>();
    bvxglutils::CrossHairUtils::createCrossHair(x, static_cast<int>(r->camera->height()) - y, polyline);
    m_crossHair->set(m_factory->createPolylineRenderer(polyline));
}

void CameraManipulator::activateSpinOperation(int x, int y)
{
    auto r = renderer();
    if (!r || !r->camera)
        return;
    V3 point, normal;
    if (!getPointInWorld(x, y, point, normal))
        return;
    CameraHelper::setSpin(true, r->camera);
    CameraHelper::lookAtSpinCenter(point, r->camera, false);
    showCrossHair(x, y, r);
}

bool CameraManipulator::getPointInWorld(int x, int y, V3& point, V3& normal) const
{
    const auto r = renderer();
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    const auto res = bvx::schema<bvxsg::SCSceneRes>(m_document);
    if (!r || !r->camera || !rt)
        return false;
    // The ray in double precision (a fixed determinant threshold fails on large models).
    bvxmath::Ray ray(V3(), V3(0.0f, 0.0f, -1.0f));
    if (!manip::screenRay(r->camera, x, y, ray))
        return false;
    auto filter = std::make_shared<bvxglutils::MeshFilter>(PICK_MESHES);
    filter->set(rt);
    PickingHelper::pick(r->pickCanvas, filter, std::shared_ptr<ISelector>(), 0, x, y, 2);
    bool hit = false;
    float best = 0.0f;
    for (const int key : filter->get().meshes) {
        if (key < 0 || key >= rt->mesh.rows.size())
            continue;
        const bvxsg::RuntimeRow& row = rt->mesh.rows.getValue(key);
        V3 p, n;
        float distance = 0.0f;
        bool found = false;
        const auto scene = bvx::schema<bvxsg::SCScene>(m_document);
        if (res && row.second >= 0 && row.second < res->meshPrimitives.size()) {
            const int ib = row.second < res->meshIndexBuffer.size() ? res->meshIndexBuffer.getValue(row.second) : -1;
            const int vb = ib >= 0 && ib < res->indexBufferVertices.size() ? res->indexBufferVertices.getValue(ib) : -1;
            if (ib >= 0 && ib < res->indexBuffers.size() && vb >= 0 && vb < res->vertexBuffers.size())
                found = bvxsgutils::MeshUtils::intersectRay(res->meshPrimitives.getValue(row.second),
                                                            res->indexBuffers.getValue(ib),
                                                            res->vertexBuffers.getValue(vb), row.first, ray,
                                                            p, distance, n);
        } else if (scene && row.second >= 0 && row.second < scene->meshes.size()) {
            found = bvxsgutils::MeshUtils::intersectRay(scene->meshes.getValue(row.second), row.first, ray, p,
                                                        distance, n);
        }
        if (found && (!hit || distance < best)) {
            hit = true;
            best = distance;
            point = p;
            normal = n;
        }
    }
    return hit;
}

void CameraManipulator::setSpinOperation(std::shared_ptr<SCRenderer> r)
{
    if (r)
        r->postRenderers.insert(m_crossHair);
}

void CameraManipulator::resetSpinOperation(std::shared_ptr<SCRenderer> r)
{
    if (!r || !r->postRenderers.contains(m_crossHair))
        return;
    r->postRenderers.remove(m_crossHair);
    removeCrossHair();
    if (!r->camera)
        return;
    CameraHelper::setSpin(false, r->camera);
    const auto res = bvx::schema<bvxsg::SCSceneRes>(m_document);
    if (res && res->boxes.size() > 0) {
        const bvxsg::BBox box = manip::modelBox(m_document, manip::BoxSource::ResourceOnly, true, true);
        if (box.valid) {
            V3 centre;
            float radius = 1.0f;
            bvxsgutils::BBoxUtils::getSphere(box, centre, radius);
            CameraHelper::lookAtSpinCenter(centre, r->camera, false);
        }
    }
}

void CameraManipulator::setResetZoomBoxOperation(std::shared_ptr<SCRenderer> r, Operation operation)
{
    if (!r)
        return;
    if (operation == ZOOM_BOX)
        r->postRenderers.insert(m_zoombox);
    else
        r->postRenderers.remove(m_zoombox);
}

void CameraManipulator::doSizeCulling()
{
    const auto r = renderer();
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    if (!r || !r->camera || !rt || m_operation == ZOOM_BOX)
        return;
    const float threshold = r->camera->orbit() * r->camera->zoomFactor() * kCullFactor;
    if (!m_meshCuller)
        m_meshCuller = std::make_shared<bvxglutils::MeshPairSizeCuller>(rt);
    if (!m_polylineCuller)
        m_polylineCuller = std::make_shared<bvxglutils::PolylinePairSizeCuller>(rt);
    if (!m_vertexCuller)
        m_vertexCuller = std::make_shared<bvxglutils::VertexPairSizeCuller>(rt);
    m_meshCuller->setValue(threshold);
    rt->visibility.filter1.push_front(m_meshCuller);
    m_polylineCuller->setValue(threshold);
    rt->visibility.filter2.push_front(m_polylineCuller);
    m_vertexCuller->setValue(threshold);
    rt->visibility.filter3.push_front(m_vertexCuller);
}

void CameraManipulator::resetSizeCulling()
{
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    if (!rt)
        return;
    rt->visibility.filter1.pop_front(m_meshCuller);
    rt->visibility.filter2.pop_front(m_polylineCuller);
    rt->visibility.filter3.pop_front(m_vertexCuller);
}

} // namespace bvxgl
