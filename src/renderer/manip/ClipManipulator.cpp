#include "renderer/manip/ClipManipulator.h"

#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"
#include "renderer/manip/ClipRenderers.h"
#include "renderer/manip/InputFlags.h"
#include "renderer/manip/ModelBounds.h"
#include "renderer/manip/ScreenRay.h"

#include "data/IClipProfiler.h"
#include "data/Mesh.h"
#include "data/PMIRecords.h"
#include "data/Polyline.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "datatools/BBoxUtils.h"
#include "datatools/PairVisibility.h"
#include "framework/IApplication.h"
#include "math/MatrixUtils.h"
#include "math/PlaneUtils.h"
#include "math/RayUtils.h"
#include "rendermodel/Cursor.h"
#include "rendermodel/IPickCanvas.h"
#include "rendermodel/IRendererFactory.h"
#include "rendermodel/Orders.h"
#include "rendermodel/RFactory.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/ClipplaneUtils.h"
#include "rendertools/VecOps.h"

#include <string>
#include <utility>

namespace bvxgl {

using namespace bvxglutils::vec;
typedef bvxmath::Tuple<float, 3> V3;
typedef bvxmath::Tuple<float, 4> Plane;

namespace {

constexpr float kKeyStepFraction = 0.01f;

V3 normalOf(const Plane& p) { return V3(p[0], p[1], p[2]); }

V3 axisNormal(SCClipping::PLANETYPE type)
{
    switch (type) {
    case SCClipping::XY: return V3(0.0f, 0.0f, -1.0f);
    case SCClipping::YZ: return V3(1.0f, 0.0f, 0.0f);
    case SCClipping::ZX: return V3(0.0f, 1.0f, 0.0f);
    default: return V3();
    }
}

} // namespace

ClipManipulator::ClipManipulator(std::shared_ptr<bvx::IDocument> document, std::shared_ptr<Cursor> cursors)
    : IManipulator(std::move(cursors)), m_document(std::move(document)), m_lastX(0), m_lastY(0), m_moving(false),
      m_clipType(SCClipping::NONE), m_factory(createRendererFactory()),
      m_pre(std::make_shared<PreClipRenderer>(m_document)), m_post(std::make_shared<PostClipRenderer>(m_document)),
      m_rebuild(false), m_keyStep(0.0f)
{
}
ClipManipulator::ClipManipulator(const ClipManipulator&) = default;
ClipManipulator& ClipManipulator::operator=(const ClipManipulator&) = default;

ClipManipulator::~ClipManipulator()
{
    if (const auto r = bvx::schema<SCRenderer>(m_document)) {
        r->preRenderers.remove(m_pre);
        r->postRenderers.remove(m_post);
    }
}

short ClipManipulator::order() { return order::kClip; }
FrameStatus ClipManipulator::mouseWheel(unsigned int, int) { return NOT_CONSUMED; }
void ClipManipulator::setApp(const std::shared_ptr<bvx::IApplication>& application) { m_application = application; }

void ClipManipulator::getRootBounds(bvxsg::BBox& box) const
{
    box = manip::modelBox(m_document, manip::BoxSource::SceneFirst, false, false);
    if (!box.valid)
        box = m_emptyBox;
}

Plane ClipManipulator::getClipPlane(const bvxsg::BBox& box, const bool&, std::shared_ptr<bvxsg::Mesh>& mesh,
                                    std::shared_ptr<bvxsg::Polyline>& polyline) const
{
    if (m_clipType == SCClipping::NONE)
        return Plane();
    return bvxglutils::ClipplaneUtils::createClipPlane(box, axisNormal(m_clipType), mesh, polyline);
}

void ClipManipulator::clearMeasurements() const
{
    if (const auto measure = bvx::schema<SCMeasure>(m_document))
        measure->clearAll();
}

void ClipManipulator::invalidatePick() const
{
    const auto r = bvx::schema<SCRenderer>(m_document);
    if (r && r->pickCanvas)
        r->pickCanvas->Invalidate();
}

void ClipManipulator::showOffset() const
{
    if (!m_application)
        return;
    std::wstring text;
    bvxglutils::ClipplaneUtils::getOffsetDist(bvx::schema<SCMeasure>(m_document),
                                              bvx::schema<SCClipping>(m_document), text);
    m_application->setStatusText(text.c_str());
}

void ClipManipulator::setClipType(PLANETYPE type, const std::shared_ptr<bvxsg::Section>& section)
{
    const auto measure = bvx::schema<SCMeasure>(m_document);
    const auto clipping = bvx::schema<SCClipping>(m_document);
    if (measure && type == SCClipping::NONE) {
        measure->clearAll();
        bvxglutils::ClipplaneUtils::clearProfileData(clipping);
    } else if (clipping) {
        showProfile(clipping->profile);
    }
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);
    bvxsg::BBox box;
    getRootBounds(box);
    if (!rt || !box.valid || !clipping)
        return;
    m_clipType = type;
    const auto renderer = bvx::schema<SCRenderer>(m_document);
    if (renderer)
        renderer->clipPlanePicked = false;
    clipping->planes.clear();
    clipping->planeMatrices.clear();
    clipping->planePoints.clear();
    clipping->planeTypes.clear();
    clipping->activePlane = -1;
    if (type == SCClipping::NONE) {
        if (renderer) {
            renderer->preRenderers.remove(m_pre);
            renderer->postRenderers.remove(m_post);
        }
    } else {
        if (renderer) {
            renderer->preRenderers.insert(m_pre);
            renderer->postRenderers.insert(m_post);
        }
        auto mesh = std::make_shared<bvxsg::Mesh>();
        auto polyline = std::make_shared<bvxsg::Polyline>();
        Plane plane;
        if (section) {
            plane = bvxglutils::ClipplaneUtils::createClipPlane(box, section->planeNormal, mesh, polyline);
            const V3 p = section->planePoint;
            const V3 q = bvxmath::PlaneUtils::project(p, plane);
            const auto t = bvxmath::MatrixUtils::createTranslation(p - q);
            plane = bvxmath::MatrixUtils::transformPlane(t, plane);
            for (auto& v : mesh->vertices)
                v.position = bvxmath::MatrixUtils::transformPoint(t, v.position);
            for (auto& point : polyline->points)
                point = bvxmath::MatrixUtils::transformPoint(t, point);
            clipping->cap = section->sectionFlag1 != 0;
            clipping->profile = section->sectionFlag2 != 0;
        } else {
            plane = getClipPlane(box, clipping->flipped, mesh, polyline);
        }
        // The plane is made with its type's own normal: its flag says so.
        clipping->flipped = false;
        const auto planeRenderer = m_factory->createMeshRenderer(mesh);
        m_pre->setPlane(planeRenderer, std::make_shared<bvxsgutils::MeshPairVisibility>(pmi, rt));
        m_post->setPlane(planeRenderer);
        m_post->setPlaneBorder(m_factory->createPolylineRenderer(polyline));
        clipping->planes.insert(clipping->planes.begin(), plane);
        clipping->planePoints.insert(clipping->planePoints.begin(), bvxmath::PlaneUtils::getPointOnPlane(plane));
        clipping->planeMatrices.insert(clipping->planeMatrices.begin(), bvxmath::MatrixUtils::createIdentity());
        clipping->planeTypes.insert(clipping->planeTypes.begin(), static_cast<int>(type));
        clipping->activePlane = 0;
    }
    invalidatePick();
    showProfile(clipping->profile);
}

bool ClipManipulator::planeLost()
{
    if (m_clipType == SCClipping::NONE)
        return true;
    const auto clipping = bvx::schema<SCClipping>(m_document);
    if (clipping && !clipping->planes.empty() && !clipping->planeMatrices.empty())
        return false;
    // The clipping schema was emptied behind our back (a stored view was applied): the
    // manipulator goes back to "no plane" rather than read a plane that is not there.
    m_clipType = SCClipping::NONE;
    m_moving = false;
    m_rebuild = false;
    if (const auto r = bvx::schema<SCRenderer>(m_document)) {
        r->clipPlanePicked = false;
        r->preRenderers.remove(m_pre);
        r->postRenderers.remove(m_post);
    }
    return true;
}

void ClipManipulator::cap()
{
    if (const auto clipping = bvx::schema<SCClipping>(m_document))
        clipping->cap = !clipping->cap;
}

bool ClipManipulator::isCapped() const
{
    const auto clipping = bvx::schema<SCClipping>(m_document);
    return clipping && clipping->cap;
}

void ClipManipulator::flip()
{
    if (planeLost())
        return;
    const auto clipping = bvx::schema<SCClipping>(m_document);
    Plane& plane = clipping->planes.front();
    const V3 p = bvxmath::PlaneUtils::getPointOnPlane(plane);
    plane = bvxmath::PlaneUtils::create(p, normalOf(plane) * -1.0f);
    clipping->flipped = !clipping->flipped;
    invalidatePick();
}

bool ClipManipulator::isFlipped() const
{
    const auto clipping = bvx::schema<SCClipping>(m_document);
    return clipping && clipping->flipped;
}

void ClipManipulator::showProfile()
{
    const auto clipping = bvx::schema<SCClipping>(m_document);
    showProfile(!(clipping && clipping->profile));
}

bool ClipManipulator::isProfile() const
{
    const auto clipping = bvx::schema<SCClipping>(m_document);
    return clipping && !clipping->planes.empty() && clipping->profile;
}

void ClipManipulator::updateProfile()
{
    const auto clipping = bvx::schema<SCClipping>(m_document);
    showProfile(clipping && clipping->profile);
}

void ClipManipulator::showProfile(bool show)
{
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    const auto renderer = bvx::schema<SCRenderer>(m_document);
    const auto clipping = bvx::schema<SCClipping>(m_document);
    const bool scene = bvx::schema<bvxsg::SCScene>(m_document) ||
                       bvx::schema<bvxsg::SCSceneRes>(m_document);
    if (!rt || !renderer || !scene || !clipping)
        return;
    if (show && m_profileFilter && clipping->profiler)
        clipping->profiler->create(m_profileFilter);
    else
        bvxglutils::ClipplaneUtils::clearProfileData(clipping);
    clipping->profile = show;
}

bool ClipManipulator::movePlane(const V3& by, const bvxsg::BBox& box)
{
    const auto clipping = bvx::schema<SCClipping>(m_document);
    V3 centre;
    float radius = 1.0f;
    bvxsgutils::BBoxUtils::getSphere(box, centre, radius);
    const auto t = bvxmath::MatrixUtils::createTranslation(by);
    const Plane candidate = bvxmath::MatrixUtils::transformPlane(t, clipping->planes.front());
    // The plane never leaves the model's bounding sphere.
    if (!(distance(centre, bvxmath::PlaneUtils::project(centre, candidate)) < radius))
        return false;
    clipping->planeMatrices.front() = bvxmath::MatrixUtils::multiply(clipping->planeMatrices.front(), t);
    clipping->planes.front() = candidate;
    invalidatePick();
    return true;
}

FrameStatus ClipManipulator::keyDown(FrameStatus, unsigned int key, unsigned int, unsigned int)
{
    const auto r = bvx::schema<SCRenderer>(m_document);
    bvxsg::BBox box;
    getRootBounds(box);
    if (!r || !r->clipPlanePicked || !box.valid || planeLost())
        return NOT_CONSUMED;
    const auto clipping = bvx::schema<SCClipping>(m_document);
    V3 centre;
    float radius = 1.0f;
    bvxsgutils::BBoxUtils::getSphere(box, centre, radius);
    if (!m_moving) {
        clearMeasurements();
        m_moving = true;
        m_rebuild = clipping->profile;
        m_keyStep = radius * kKeyStepFraction;
    }
    if (key == KEY_UP) {
        if (m_keyStep < 0.0f)
            m_keyStep = -m_keyStep;
    } else if (key == KEY_DOWN) {
        if (m_keyStep > 0.0f)
            m_keyStep = -m_keyStep;
    } else {
        return CONSUMED;
    }
    V3 n = normalOf(clipping->planes.front());
    if (clipping->flipped)
        n = n * -1.0f;
    if (m_clipType == SCClipping::XY)
        n[2] = -n[2];
    movePlane(n * m_keyStep, box);
    return CONSUMED;
}

FrameStatus ClipManipulator::keyUp(FrameStatus, unsigned int, unsigned int, unsigned int)
{
    FrameStatus result = NOT_CONSUMED;
    if (m_moving && m_application) {
        showOffset();
        result = CONSUMED;
    }
    if (m_moving && m_rebuild) {
        clearMeasurements();
        m_moving = false;
        showProfile(true);
        result = CONSUMED;
    }
    return result;
}

FrameStatus ClipManipulator::mouseButtonDown(FrameStatus status, unsigned int keyFlags, MouseButton button, int x,
                                             int y)
{
    m_lastX = x;
    m_lastY = y;
    m_moving = false;
    if (const auto clipping = bvx::schema<SCClipping>(m_document))
        m_rebuild = clipping->profile;
    return IManipulator::mouseButtonDown(status, keyFlags, button, x, y);
}

FrameStatus ClipManipulator::mouseMotion(unsigned int keyFlags, int x, int y)
{
    if (IManipulator::mouseMotion(keyFlags, x, y) == CONSUMED) {
        if (m_rebuild)
            showProfile(true);
        m_moving = false;
        m_rebuild = false;
    }
    m_moving = false;
    if (pressedButton() != BUTTON_LEFT || m_clipType == SCClipping::NONE)
        return NOT_CONSUMED;
    const auto r = bvx::schema<SCRenderer>(m_document);
    bvxsg::BBox box;
    getRootBounds(box);
    if (!r || !r->camera || !r->clipPlanePicked || !box.valid || planeLost())
        return NOT_CONSUMED;
    const auto clipping = bvx::schema<SCClipping>(m_document);
    V3 centre;
    float radius = 1.0f;
    bvxsgutils::BBoxUtils::getSphere(box, centre, radius);
    // Rays in double precision: a fixed determinant threshold fails on models of ordinary size.
    bvxmath::Ray r0(V3(), V3(0, 0, -1)), r1(V3(), V3(0, 0, -1));
    if (manip::screenRay(r->camera, m_lastX, m_lastY, r0) && manip::screenRay(r->camera, x, y, r1)) {
        const Plane viewPlane = bvxmath::PlaneUtils::create(centre, r0.direction() * -1.0f);
        V3 u, v;
        float tu = 0.0f, tv = 0.0f;
        if (bvxmath::RayUtils::intersection(r0, viewPlane, u, tu) &&
            bvxmath::RayUtils::intersection(r1, viewPlane, v, tv)) {
            const V3 n = normalized(normalOf(clipping->planes.front()));
            const bvxmath::Ray axis(centre, n);
            float t0 = 0.0f, t1 = 0.0f;
            V3 foot;
            bvxmath::RayUtils::project(axis, u, t0, foot);
            bvxmath::RayUtils::project(axis, v, t1, foot);
            movePlane(n * (t1 - t0), box);
        }
    }
    m_lastX = x;
    m_lastY = y;
    m_moving = true;
    return CONSUMED;
}

FrameStatus ClipManipulator::mouseButtonUp(FrameStatus status, unsigned int keyFlags, MouseButton button, int x,
                                           int y)
{
    if (IManipulator::mouseButtonUp(status, keyFlags, button, x, y) == CONSUMED) {
        m_moving = false;
        m_rebuild = false;
        return CONSUMED;
    }
    setPressedButton(-1);
    const FrameStatus result = m_moving ? CONSUMED : NOT_CONSUMED;
    if (m_moving) {
        clearMeasurements();
        showOffset();
    }
    if (m_rebuild)
        showProfile(true);
    m_moving = false;
    m_rebuild = false;
    return result;
}

bool ClipManipulator::setCursor()
{
    if (!cursors())
        return false;
    if (m_clipType != SCClipping::XY && m_clipType != SCClipping::YZ && m_clipType != SCClipping::ZX)
        return false;
    return CursorService::show(cursors()->get(static_cast<short>(m_clipType)));
}

void ClipManipulator::init()
{
    IManipulator::init();
    m_lastX = m_lastY = 0;
    m_post->setProfile(std::shared_ptr<IRenderer>());
    setClipType(SCClipping::NONE, std::shared_ptr<bvxsg::Section>());
    m_moving = false;
    m_rebuild = false;
    m_profileFilter = std::make_shared<bvxsgutils::ClipProfileCreator>(
        bvx::schema<bvxsg::SCPmi>(m_document),
        bvx::schema<bvxsg::SCSceneRT>(m_document));
}

} // namespace bvxgl
