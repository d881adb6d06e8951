#include "MultiClipManipulator.h"

#include "ClipUpdators.h"
#include "SectionPlane.h"
#include "SectionTriad.h"
#include "framework/SchemaOf.h"

#include "data/PMIRecords.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "datatools/BBoxUtils.h"
#include "datatools/PairVisibility.h"
#include "framework/IApplication.h"
#include "framework/SCApplication.h"
#include "math/MatrixUtils.h"
#include "math/PlaneUtils.h"
#include "math/QuatUtils.h"
#include "renderer/manip/IMarkupManipulator.h"
#include "renderer/manip/InputFlags.h"
#include "renderer/manip/PickingHelper.h"
#include "renderer/manip/TriadRenderers.h"
#include "renderer/measure/IMeasureManipulator.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/Functors.h"
#include "rendermodel/Cursor.h"
#include "rendermodel/IPickCanvas.h"
#include "rendermodel/InputCodes.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/Triad.h"
#include "rendertools/ClipplaneUtils.h"
#include "rendertools/RenderDataTools.h"
#include "triadtools/TriadUtility.h"

#include <cmath>

namespace bvxsection {

namespace {

using bvxgl::FrameStatus;
using bvxgl::SCClipping;
using bvxmath::MatrixUtils;

constexpr int kPickSize = 10;
constexpr float kKeyStepFraction = 0.01f;

} // namespace

MultiClipManipulator::MultiClipManipulator(DocumentPtr document, std::shared_ptr<bvxgl::Cursor> cursors)
    : IManipulator(std::move(cursors)), m_sectionPlane(std::make_shared<SectionPlane>(document)),
      m_document(std::move(document)), m_lastPoint(0, 0),
      m_triadFilter(std::make_shared<bvxgl::TriadFilter>(m_document)),
      m_triadSelector(std::make_shared<bvxgl::TriadSelector>(m_document))
{
}

MultiClipManipulator::~MultiClipManipulator()
{
    if (const auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document)) {
        if (m_triadPostRenderer)
            renderer->postRenderers.remove(m_triadPostRenderer);
        if (m_triadPreRenderer)
            renderer->preRenderers.remove(m_triadPreRenderer);
    }
}

void MultiClipManipulator::init()
{
    IManipulator::init();
    m_outlineWasShown = false;
    m_sectionPlane->init();
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    m_polylinePickVisibility = std::make_shared<bvxsgutils::PolylinePickVisibility>(pmi, rt);
    m_textPickVisibility = std::make_shared<bvxsgutils::TextPickVisibility>(pmi, rt);
    m_meshPickVisibility = std::make_shared<bvxsgutils::MeshPickVisibility>(pmi, rt);
}

bool MultiClipManipulator::planeAvailable() const
{
    const auto clipping = bvx::schema<SCClipping>(m_document);
    return clipping && bvxsection::planeAvailable(*clipping);
}

bool MultiClipManipulator::picking() const
{
    return m_sectionPlane->hasSavedSelection() && m_sectionPlane->isPicking();
}

bool MultiClipManipulator::triadValid() const
{
    const auto triads = bvx::schema<bvxgl::SCTriad>(m_document);
    return triads && triads->triad && triads->triad->validator && triads->triad->validator->isValid();
}

void MultiClipManipulator::invalidatePick() const
{
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document);
    if (renderer && renderer->pickCanvas)
        renderer->pickCanvas->Invalidate();
}

void MultiClipManipulator::repaint() const
{
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document);
    if (renderer && !renderer->canvases.empty())
        bvxglutils::RenderDataTools::invalidate(renderer, renderer->canvases.front(), false, false);
    if (repaintWindow)
        repaintWindow();
}

void MultiClipManipulator::clearMeasurements() const
{
    if (const auto measure = bvx::schema<bvxgl::SCMeasure>(m_document))
        measure->clearAll();
}

void MultiClipManipulator::showOutlineAfterMove()
{
    if (m_outlineWasShown)
        m_sectionPlane->showOutline(true);
}

FrameStatus MultiClipManipulator::mouseButtonDown(FrameStatus status, unsigned int keyFlags, bvxgl::MouseButton button,
                                                  int x, int y)
{
    IManipulator::mouseButtonDown(status, keyFlags, button, x, y);
    m_moving = false;
    m_lastPoint = bvxmath::Tuple<int, 2>(x, y);
    if (pressedButton() != bvxgl::BUTTON_LEFT || !m_document)
        return status;
    // While a face or a reference plane is being picked the click is the selection tool's:
    // a plane already in force must not take it for a drag.
    if (picking())
        return status;
    if (planeAvailable() && triadValid()) {
        const auto triads = bvx::schema<bvxgl::SCTriad>(m_document);
        if (triads->triad->activeHandle != bvxgl::Triad::NO_HANDLE)
            createDragFunctors(m_document, *triads, triads->triad->activeHandle);
        const auto clipping = bvx::schema<SCClipping>(m_document);
        m_outlineWasShown = clipping->profile;
        return bvxgl::CONSUMED;
    }
    return status;
}

FrameStatus MultiClipManipulator::mouseMotion(unsigned int keyFlags, int x, int y)
{
    if (IManipulator::mouseMotion(keyFlags, x, y) == bvxgl::CONSUMED) {
        showOutlineAfterMove();
        m_moving = false;
        return bvxgl::NOT_CONSUMED;
    }
    FrameStatus result = bvxgl::NOT_CONSUMED;
    const auto clipping = bvx::schema<SCClipping>(m_document);
    auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document);
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(m_document);
    if (clipping && rt && renderer && topo) {
        if (pressedButton() == -1) {
            // Hovering picks on the pick image as it is: what it shows changes only with the
            // planes, the triad and the view, which invalidate it themselves.
            if (picking()) {
                auto& v = rt->visibility;
                const bvxsg::PairFunctorHelper saved[3] = {v.filter1, v.filter2, v.filter4};
                v.filter1.clear();
                v.filter2.clear();
                v.filter4.clear();
                v.filter1.push_front(m_meshPickVisibility);
                v.filter2.push_front(m_polylinePickVisibility);
                v.filter4.push_front(m_textPickVisibility);
                if (renderer->pickCanvas)
                    bvxgl::PickingHelper::pick(renderer->pickCanvas, m_sectionPlane->highlightFilter(),
                                               m_sectionPlane->faceSelector(), keyFlags, x, y, kPickSize);
                v.filter1 = saved[0];
                v.filter2 = saved[1];
                v.filter4 = saved[2];
                result = bvxgl::CONSUMED;
            } else if (triadValid() && renderer->pickCanvas) {
                const auto triads = bvx::schema<bvxgl::SCTriad>(m_document);
                const unsigned char before = triads->triad->activeHandle;
                bvxgl::PickingHelper::pick(renderer->pickCanvas, m_triadFilter, m_triadSelector, keyFlags, x, y,
                                           kPickSize);
                // The handle under the pointer is drawn highlighted: the view draws anew when it
                // changed (the view repaints by itself only for a handled motion).
                if (triads->triad && triads->triad->activeHandle != before)
                    repaint();
            }
        } else if (pressedButton() == bvxgl::BUTTON_LEFT && planeAvailable() && !picking()) {
            m_moving = true;
            const auto triads = bvx::schema<bvxgl::SCTriad>(m_document);
            const bool grabbed = triadValid() && triads->triad->markedHandle != bvxgl::Triad::NO_HANDLE;
            if (!grabbed || !triads->moveFunctor)
                startDefaultDrag(m_document);
            if (triads && triads->triad && triads->moveFunctor) {
                Matrix drag = MatrixUtils::createIdentity();
                triads->moveFunctor->execute(m_lastPoint, bvxmath::Tuple<int, 2>(x, y), drag);
                triads->triad->displayFlags |= bvxgl::Triad::MOVED;
                if (triads->updateFunctor)
                    triads->updateFunctor->update(drag);
                invalidatePick();
            }
            result = bvxgl::CONSUMED;
        }
    }
    m_lastPoint = bvxmath::Tuple<int, 2>(x, y);
    return result;
}

FrameStatus MultiClipManipulator::mouseButtonUp(FrameStatus status, unsigned int keyFlags, bvxgl::MouseButton button,
                                                int x, int y)
{
    const int pressed = pressedButton();
    IManipulator::mouseButtonUp(status, keyFlags, button, x, y);
    FrameStatus result = status;
    if (status == bvxgl::CONSUMED) {
        m_moving = false;
    } else if (pressed == bvxgl::BUTTON_LEFT && m_document && m_moving) {
        clearMeasurements();
        const auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document);
        const auto triads = bvx::schema<bvxgl::SCTriad>(m_document);
        if (planeAvailable() && renderer && triads && triads->triad) {
            const unsigned char handle = triads->triad->markedHandle;
            if (handle >= 3 && handle <= 5)
                m_sectionPlane->rebuildPlanes();
            bvxglutils::TriadUtility::destroyFunctors(m_document);
            triads->triad->markedHandle = bvxgl::Triad::NO_HANDLE;
            triads->triad->displayFlags &= static_cast<unsigned char>(~bvxgl::Triad::MOVED);
            invalidatePick();
            result = bvxgl::CONSUMED;
        }
    }
    showOutlineAfterMove();
    setPressedButton(-1);
    m_moving = false;
    return result;
}

FrameStatus MultiClipManipulator::keyDown(FrameStatus, unsigned int key, unsigned int, unsigned int)
{
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document);
    const auto clipping = bvx::schema<SCClipping>(m_document);
    const auto triads = bvx::schema<bvxgl::SCTriad>(m_document);
    if (!renderer || !clipping)
        return bvxgl::NOT_CONSUMED;
    SCClipping& c = *clipping;
    const int count = static_cast<int>(c.planes.size());
    if (c.activePlane >= count)
        c.activePlane = count - 1;
    if (key == bvxgl::KEY_ESCAPE) {
        if (c.activePlane != -1) {
            c.activePlane = -1;
            return bvxgl::CONSUMED;
        }
        if (isReferencePlanePicking() || isFacePicking()) {
            m_sectionPlane->cancelPicking();
            m_sectionPlane->setPickMode(false, false);
            return bvxgl::CONSUMED;
        }
        if (count > 0 && c.clippingOn) {
            c.clippingOn = false;
            return bvxgl::CONSUMED;
        }
        return bvxgl::NOT_CONSUMED;
    }
    if (c.activePlane == -1)
        return bvxgl::NOT_CONSUMED;
    // The model's box is taken once per key move (a walk of the whole tree), not at every step.
    if (!m_moving || !m_moveBox.valid)
        m_moveBox = m_sectionPlane->getModelBox();
    const bvxsg::BBox box = m_moveBox;
    if (!box.valid)
        return bvxgl::NOT_CONSUMED;
    Vec3 centre;
    float radius = 1.0f;
    bvxsgutils::BBoxUtils::getSphere(box, centre, radius);
    const size_t k = size_t(c.activePlane);
    const Vec3 n = normalOf(c.planes[k]);
    if (!m_moving && (key == bvxgl::KEY_UP || key == bvxgl::KEY_DOWN || key == bvxgl::KEY_DELETE)) {
        clearMeasurements();
        for (const auto& m : renderer->manipulators)
            if (auto markup = std::dynamic_pointer_cast<bvxgl::IMarkupManipulator>(m)) {
                markup->init();
                break;
            }
        for (const auto& m : renderer->manipulators)
            if (auto measure = std::dynamic_pointer_cast<bvxgl::IMeasureManipulator>(m)) {
                measure->init();
                break;
            }
        m_moving = true;
        m_outlineWasShown = c.profile;
        m_keyStep = radius * kKeyStepFraction;
    }
    if (key == bvxgl::KEY_DELETE) {
        m_sectionPlane->removePlane(c.activePlane);
        return bvxgl::CONSUMED;
    }
    if (key == bvxgl::KEY_UP) {
        if (m_keyStep < 0.0f)
            m_keyStep = -m_keyStep;
    } else if (key == bvxgl::KEY_DOWN) {
        if (m_keyStep > 0.0f)
            m_keyStep = -m_keyStep;
    } else {
        return bvxgl::CONSUMED;
    }
    // Up moves the plane the way the triad's arrow points, Down against it.
    const Vec3 along = dot(n, activeArrow(m_document)) < 0.0f ? n * -1.0f : n;
    const Matrix t = MatrixUtils::createTranslation(along * m_keyStep);
    const Plane moved = MatrixUtils::transformPlane(t, c.planes[k]);
    // The plane never leaves the model's bounding sphere.
    if (distance(centre, bvxmath::PlaneUtils::project(centre, moved)) < radius) {
        if (k < c.planeMatrices.size())
            c.planeMatrices[k] = MatrixUtils::multiply(t, c.planeMatrices[k]);
        c.planes[k] = moved;
        if (k < c.values.size())
            c.values[k] = MatrixUtils::transformPoint(t, c.values[k]);
        if (triads && triads->triad)
            triads->triad->position = MatrixUtils::transformPoint(t, triads->triad->position);
        invalidatePick();
    }
    return bvxgl::CONSUMED;
}

FrameStatus MultiClipManipulator::keyUp(FrameStatus, unsigned int, unsigned int, unsigned int)
{
    FrameStatus result = bvxgl::NOT_CONSUMED;
    const auto application = bvx::schema<bvx::SCApplication>(m_document);
    if (m_moving && application && application->application) {
        application->application->setStatusText(planeOffsetText(m_document, false).c_str());
        result = bvxgl::CONSUMED;
    }
    if (m_moving && m_outlineWasShown) {
        clearMeasurements();
        m_moving = false;
        m_sectionPlane->showOutline(true);
        result = bvxgl::CONSUMED;
    }
    return result;
}

bool MultiClipManipulator::setCursor()
{
    if (!cursors())
        return false;
    const auto clipping = bvx::schema<SCClipping>(m_document);
    int id = -1;
    const bool picking = isFacePicking() || isReferencePlanePicking();
    if (clipping) {
        if (clipping->clippingOn && activeIndexValid(*clipping)) {
            const size_t k = size_t(clipping->activePlane);
            const int type = k < clipping->planeTypes.size() ? clipping->planeTypes[k] : -1;
            if (type >= TYPE_XY && type <= TYPE_CUSTOM)
                id = type;
        } else if (picking) {
            id = TYPE_CUSTOM;
        }
    } else if (isReferencePlanePicking()) {
        id = TYPE_CUSTOM;
    }
    if (id < 0)
        return false;
    const bvxgl::CursorHandle cursor = cursors()->get(static_cast<short>(id));
    return cursor && bvxgl::CursorService::show(cursor);
}

// --- commands ---------------------------------------------------------------------------------

void MultiClipManipulator::toggleSection()
{
    const auto clipping = bvx::schema<SCClipping>(m_document);
    if (!clipping)
        return;
    if (!clipping->planes.empty() && clipping->clippingOn) {
        clearMeasurements();
        bvxglutils::ClipplaneUtils::clearProfileData(clipping);
        clipping->clippingOn = false;
        clipping->activePlane = -1;
    } else if (clipping->planes.empty()) {
        m_sectionPlane->addPlane(TYPE_XY, text(IDS_XYPLANE).c_str(), nullptr);
        ensureTriadRenderers();
        clipping->clippingOn = true;
        clipping->activePlane = static_cast<int>(clipping->planes.size()) - 1;
    } else {
        clipping->clippingOn = true;
        clipping->activePlane = static_cast<int>(clipping->planes.size()) - 1;
        m_sectionPlane->rebuildPlanes();
    }
}

void MultiClipManipulator::addPlane(int type, const wchar_t* name, const std::shared_ptr<bvxsg::Section>& section)
{
    m_sectionPlane->addPlane(type, name, section);
    ensureTriadRenderers();
}

void MultiClipManipulator::addReferencePlane()
{
    m_sectionPlane->addReferencePlane();
    ensureTriadRenderers();
}

void MultiClipManipulator::toggleCap()
{
    if (const auto clipping = bvx::schema<SCClipping>(m_document))
        clipping->cap = !clipping->cap;
}

void MultiClipManipulator::toggleOutline() { m_sectionPlane->showOutline(!isOutlineShown()); }

bool MultiClipManipulator::isOutlineShown() const
{
    const auto clipping = bvx::schema<SCClipping>(m_document);
    return clipping && clipping->profile;
}

bool MultiClipManipulator::isReferencePlanePicking() const { return m_sectionPlane->refPlanesShown(); }
bool MultiClipManipulator::isFacePicking() const { return m_sectionPlane->facePicking(); }
void MultiClipManipulator::setPickMode(bool on, bool withFaces) { m_sectionPlane->setPickMode(on, withFaces); }

void MultiClipManipulator::cancelPicking()
{
    m_sectionPlane->cancelPicking();
    m_sectionPlane->setPickMode(false, false);
}

void MultiClipManipulator::rebuildPlanes() { m_sectionPlane->rebuildPlanes(); }
void MultiClipManipulator::updateTriad() { m_sectionPlane->updateTriad(); }

void MultiClipManipulator::ensureTriadRenderers()
{
    const auto triads = bvx::schema<bvxgl::SCTriad>(m_document);
    if (triads)
        triads->moveFunctor.reset();
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document);
    if (!m_triadPreRenderer) {
        m_triadPreRenderer = std::make_shared<bvxgl::TriadPreRenderer>(m_document);
        if (renderer)
            renderer->preRenderers.insert(m_triadPreRenderer);
    }
    if (!m_triadPostRenderer) {
        m_triadPostRenderer = std::make_shared<bvxgl::TriadPostRenderer>(m_document);
        if (renderer)
            renderer->postRenderers.insert(m_triadPostRenderer);
    }
}

void MultiClipManipulator::flip()
{
    const auto clipping = bvx::schema<SCClipping>(m_document);
    if (!clipping || !activeIndexValid(*clipping))
        return;
    SCClipping& c = *clipping;
    const size_t k = size_t(c.activePlane);
    const Vec3 p = bvxmath::PlaneUtils::getPointOnPlane(c.planes[k]);
    c.planes[k] = bvxmath::PlaneUtils::create(p, -normalOf(c.planes[k]));
    c.flipped = !c.flipped;
    const int type = k < c.planeTypes.size() ? c.planeTypes[k] : -1;
    const signed char axis = planeTypeToAxis(type);
    if (axis >= 0 && k < c.planeAxes.size() && c.planeAxes[k].size() == 3) {
        const Vec3 e = c.planeAxes[k][axis != 0 ? 0 : 1];
        const Matrix q = rotation(kPi, e);
        if (const auto triads = bvx::schema<bvxgl::SCTriad>(m_document); triads && triads->triad)
            triads->triad->arrowPlacements[axis] = MatrixUtils::multiply(q, triads->triad->arrowPlacements[axis]);
        c.planeAxes[k][size_t(axis)] = -c.planeAxes[k][size_t(axis)];
    }
    invalidatePick();
}

void MultiClipManipulator::normalTo()
{
    const auto clipping = bvx::schema<SCClipping>(m_document);
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document);
    const auto triads = bvx::schema<bvxgl::SCTriad>(m_document);
    if (!clipping || !activeIndexValid(*clipping) || !renderer || !renderer->camera)
        return;
    Vec3 eye, target, p, q;
    bvxgl::CameraHelper::getEyeTargetUp(renderer->camera, eye, target, p, q, false);
    const Matrix& model = renderer->camera->modelRotation();
    p = normalised(MatrixUtils::transformVector(model, p));
    q = normalised(MatrixUtils::transformVector(model, q));
    const Vec3 w = normalised(cross(p, q));
    p = -p;
    Vec3 f(1, 0, 0), h(0, 1, 0), g(0, 0, 1);
    const int order = triads && triads->triad ? triads->triad->restrictedAxis : 0;
    getPlaneAxes(*clipping, order, clipping->activePlane, f, h, g);
    Matrix r;
    bvxglutils::ClipplaneUtils::getClipPlaneOrthoRotation(p, q, w, f, h, g, r);
    bvxgl::CameraHelper::setRotation(r, renderer->camera);
}

void MultiClipManipulator::orientTriad()
{
    const auto clipping = bvx::schema<SCClipping>(m_document);
    if (!clipping || !activeIndexValid(*clipping))
        return;
    SCClipping& c = *clipping;
    const size_t k = size_t(c.activePlane);
    const Vec3 n = normalOf(c.planes[k]);
    Vec3 ref(1, 0, 0);
    const float d = dot(n, ref);
    if (1.0f - std::fabs(d) <= 0.001f)
        ref = d < 0.0f ? Vec3(0, -1, 0) : Vec3(0, 1, 0);
    const Vec3 f = normalised(cross(n, ref));
    const Vec3 g = normalised(cross(f, n));
    const Vec3 h = cross(g, f);
    const Matrix m = MatrixUtils::multiply(MatrixUtils::createRotation(g, f, h), rotation(kHalfPi, Vec3(0, 1, 0)));
    const auto triads = bvx::schema<bvxgl::SCTriad>(m_document);
    if (!triads || !triads->triad || triads->triad->restrictedAxis < 0 || triads->triad->restrictedAxis > 2)
        return;
    auto& t = *triads->triad;
    const int axis = t.restrictedAxis;
    t.arrowPlacements[axis] = MatrixUtils::multiply(t.arrowPlacements[axis], m);
    for (int ring = 3; ring <= 5; ++ring)
        if (ring != axis + 3)
            t.ringPlacements[ring - 3] = MatrixUtils::multiply(m, t.ringPlacements[ring - 3]);
    if (k < c.planeAxes.size())
        for (auto& a : c.planeAxes[k])
            a = MatrixUtils::transformVector(m, a);
    storeTriadMatrices(m_document, c.activePlane, false);
}

} // namespace bvxsection
