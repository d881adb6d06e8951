#include "renderer/manip/ViewState.h"

#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"
#include "renderer/RenderHost.h"
#include "renderer/manip/ModelBounds.h"

#include "data/BBox.h"
#include "data/IActionFunctor.h"
#include "data/SCInfo.h"
#include "data/SCScene.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "datatools/BBoxUtils.h"
#include "framework/IUpdater.h"
#include "framework/ui/Hint.h"
#include "math/MatrixUtils.h"
#include "math/QuatUtils.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/ClipplaneUtils.h"
#include "rendertools/RenderDataTools.h"
#include "rendertools/VecOps.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace bvxgl {

using namespace bvxglutils::vec;
typedef bvxmath::Tuple<float, 3> V3;

namespace {

constexpr float kMoveEps = 1e-7f;
constexpr float kRotationEps = 0.001f;
constexpr short kHintModelViewApplied = 20;

std::shared_ptr<SCRenderer> rendererOf(const std::shared_ptr<bvx::IDocument>& doc)
{
    return bvx::schema<SCRenderer>(doc);
}

} // namespace

ViewState::ViewState(IViewHost* host, std::shared_ptr<bvx::IDocument> document,
                     std::shared_ptr<bvx::IUpdater> updater) :
    m_document(std::move(document)),
    m_updater(std::move(updater)), m_state(0), m_stepsLeft(0), m_orbitStep(0.0f), m_zoomStep(1.0f),
    m_rotationFraction(0.0f), m_targetRotation(bvxmath::MatrixUtils::createIdentity()), m_targetRadius(1.0f),
    m_host(host), m_loop(false), m_stepsPerFrame(0), m_activeQueue(0), m_hold(0),
    m_clock([] { return std::chrono::steady_clock::now(); })
{
}
ViewState::ViewState(const ViewState&) = default;
ViewState& ViewState::operator=(const ViewState&) = default;

ViewState::~ViewState() { stopTimer(); }

void ViewState::setHost(IViewHost* host)
{
    stopTimer();
    m_host = host;
}

void ViewState::startTimer()
{
    if (m_host)
        m_host->startTimer(TIMER_ID, TIMER_INTERVAL_MS);
}

void ViewState::stopTimer()
{
    if (m_host)
        m_host->stopTimer(TIMER_ID);
}

void ViewState::redraw()
{
    const auto renderer = rendererOf(m_document);
    if (renderer && !renderer->canvases.empty())
        bvxglutils::RenderDataTools::invalidate(renderer, renderer->canvases.front(), false, false);
    if (m_host)
        m_host->requestRedraw();
}

void ViewState::beginSingle(int queue, int steps)
{
    stopTimer();
    m_loop = false;
    m_stepsPerFrame = steps;
    m_hold = 0;
    m_orientations.clear();
    m_modelViews.clear();
    m_activeQueue = queue;
}

void ViewState::play(const Orientation& orientation, int steps)
{
    beginSingle(0, steps);
    m_state = reset(orientation, steps);
    if (m_state != 0)
        startTimer();
}

void ViewState::play(const int& modelView, int steps)
{
    beginSingle(1, steps);
    m_state = reset(modelView, steps);
    if (m_state != 0)
        startTimer();
}

void ViewState::play(const std::deque<Orientation>& orientations, int steps, bool loop)
{
    stopTimer();
    m_loop = loop;
    m_stepsPerFrame = steps;
    m_hold = QUEUE_HOLD;
    m_orientations.clear();
    m_activeQueue = 0;
    m_orientations.insert(m_orientations.end(), orientations.begin(), orientations.end());
    m_state = 0;
    // Orientations the camera already shows are skipped; each is tried once.
    for (std::size_t tried = 0; tried < orientations.size() && m_state == 0; ++tried) {
        const Orientation o = m_orientations.front();
        m_state = reset(o, steps);
        if (m_loop)
            m_orientations.push_back(o);
        m_orientations.pop_front();
    }
    startTimer();
}

void ViewState::play(const std::vector<int>& modelViews, int steps, bool loop)
{
    stopTimer();
    m_loop = loop;
    m_stepsPerFrame = steps;
    m_hold = QUEUE_HOLD;
    m_modelViews.clear();
    m_activeQueue = 1;
    m_modelViews.insert(m_modelViews.end(), modelViews.begin(), modelViews.end());
    m_state = 0;
    startTimer();
}

void ViewState::animate()
{
    if (m_stepsLeft + m_hold == 0) {
        const bool orientations = m_activeQueue == 0;
        if (orientations ? m_orientations.empty() : m_modelViews.empty()) {
            stopTimer();
        } else if (orientations) {
            const Orientation o = m_orientations.front();
            m_state = reset(o, m_stepsPerFrame);
            if (m_loop)
                m_orientations.push_back(o);
            m_orientations.pop_front();
        } else {
            const int key = m_modelViews.front();
            m_state = reset(key, m_stepsPerFrame);
            if (m_loop)
                m_modelViews.push_back(key);
            m_modelViews.pop_front();
        }
    } else if (m_stepsLeft == 0) {
        // The hold between queued key frames has begun.
        m_state = 0;
        m_zoomStep = 1.0f;
        m_panStep = V3();
        m_rotation = bvxmath::Tuple<float, 4>();
        m_rotationFraction = 0.0f;
    }
    const auto renderer = rendererOf(m_document);
    if (!renderer || !renderer->camera)
        return;
    const auto camera = renderer->camera;
    // The steps the clock says are due since the key frame began, at least one a tick: a
    // big model that draws slowly skips steps instead of stretching the move.
    int due = 1;
    if (m_stepsLeft > 1 && m_keySteps > 0 && m_clock) {
        const double elapsed = std::chrono::duration<double, std::milli>(m_clock() - m_keyStart).count();
        const int byNow = static_cast<int>(elapsed * m_keySteps / m_keyMs);
        due = std::max(1, std::min(m_stepsLeft, byNow - (m_keySteps - m_stepsLeft)));
    }
    for (int i = 0; i < due; ++i) {
        if ((m_state & ANIMATE_MOVE) != 0) {
            CameraHelper::translateBy(m_panStep, m_sphereStep, m_orbitStep, camera);
            CameraHelper::zoomBy(m_zoomStep, camera);
        }
        if ((m_state & ANIMATE_ROTATE) != 0)
            CameraHelper::rotateBy(bvxmath::QuatUtils::interpolate(m_rotation, m_rotationFraction), camera);
        --m_stepsLeft;
    }
    if (m_stepsLeft == -1 && m_hold == 0) {
        // End of a single key frame: land exactly on the target.
        CameraHelper::setRotation(m_targetRotation, camera);
        CameraHelper::lookAt(m_targetCentre, m_targetRadius, camera);
        renderer->viewMoving = false;
    }
    redraw();
}

void ViewState::beginKeyFrame(int steps)
{
    m_keySteps = steps;
    // A single move takes its fixed time; the moves of a slide show take their steps' ticks.
    m_keyMs = m_hold == 0 ? double(KEY_FRAME_MS) : double(steps) * TIMER_INTERVAL_MS;
    if (m_clock)
        m_keyStart = m_clock();
}

int ViewState::moveState() const
{
    const float values[] = {m_panStep[0], m_panStep[1], m_zoomStep, m_sphereStep[0],
                            m_sphereStep[1], m_sphereStep[2], m_orbitStep};
    for (float v : values)
        if (std::fabs(v) > kMoveEps)
            return ANIMATE_MOVE;
    return 0;
}

void ViewState::rotationTo(const bvxmath::Tuple<float, 16>& current,
                           const bvxmath::Tuple<float, 16>& target, int& state)
{
    const auto d = bvxmath::MatrixUtils::multiply(bvxmath::MatrixUtils::inverse(current, 0.001f), target);
    const auto q = bvxmath::QuatUtils::create(d);
    const V3 axis = bvxmath::QuatUtils::getAxis(q);
    if (std::fabs(dot(axis, axis)) >= kRotationEps &&
        std::fabs(bvxmath::QuatUtils::getAngle(q)) >= kRotationEps) {
        m_rotation = q;
        m_rotationFraction = 1.0f / static_cast<float>(m_stepsLeft > 0 ? m_stepsLeft : 1);
        state |= ANIMATE_ROTATE;
    }
}

int ViewState::reset(const Orientation& orientation, int steps)
{
    const auto renderer = rendererOf(m_document);
    const auto view = bvx::schema<bvxsg::SCView>(m_document);
    if (!renderer || !renderer->camera || !view)
        return 0;
    const auto camera = renderer->camera;
    const int n = steps > 0 ? steps : 1;  // a key frame has at least one step
    m_stepsLeft = n;
    beginKeyFrame(n);
    m_panStep = camera->modelTranslation() * (-1.0f / static_cast<float>(n));
    m_zoomStep = (1.0f - camera->zoomFactor()) / static_cast<float>(n);

    V3 centre;
    float radius = 1.0f;
    CameraHelper::getSphere(camera, centre, radius);
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(m_document);
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    if (topo && topo->nodes.size() > 0 && rt) {
        const bvxsg::BBox box = manip::modelBox(m_document, manip::BoxSource::SceneFirst, false, true);
        m_targetRadius = 1.0f;
        bvxsgutils::BBoxUtils::getSphere(box, m_targetCentre, m_targetRadius);
        bvxsgutils::BBoxUtils::updateCameraPosition(m_targetRadius);
        m_sphereStep = (m_targetCentre - centre) / static_cast<float>(n);
        m_orbitStep = (m_targetRadius - radius) / static_cast<float>(n);
    } else {
        m_sphereStep = V3();
        m_orbitStep = 0.0f;
        m_targetCentre = centre;
        m_targetRadius = radius;
    }
    int state = moveState();
    const int key = static_cast<int>(orientation);
    if (key >= 0 && key < view->viewMatrices.size())
        m_targetRotation = view->viewMatrices.getValue(key);
    rotationTo(camera->modelRotation(), m_targetRotation, state);
    return state;
}

int ViewState::reset(const int& modelView, int steps)
{
    const auto renderer = rendererOf(m_document);
    if (!renderer || !renderer->camera)
        return 0;
    const auto camera = renderer->camera;
    const int n = steps > 0 ? steps : 1;
    m_stepsLeft = n;
    beginKeyFrame(n);
    V3 eye, target, direction, up;
    CameraHelper::getEyeTargetUp(camera, eye, target, direction, up, true);
    V3 startCentre;
    float startRadius = 1.0f;
    CameraHelper::getSphere(camera, startCentre, startRadius);
    const auto startRotation = camera->modelRotation();
    const V3 startPan = camera->modelTranslation();
    m_zoomStep = (1.0f - camera->zoomFactor()) / static_cast<float>(n);

    const auto view = bvx::schema<bvxsg::SCView>(m_document);
    if (!view || !view->shared || !view->shared->execute(modelView))
        return 0;
    // The activator applied the stored view: take its pose as the target, then put the camera
    // back so that the animation can move it there.
    m_panStep = (camera->modelTranslation() - startPan) / static_cast<float>(n);
    CameraHelper::getSphere(camera, m_targetCentre, m_targetRadius);
    m_sphereStep = (m_targetCentre - startCentre) / static_cast<float>(n);
    m_orbitStep = (m_targetRadius - startRadius) / static_cast<float>(n);
    int state = moveState();
    m_targetRotation = camera->modelRotation();
    rotationTo(startRotation, m_targetRotation, state);
    CameraHelper::lookAt(eye, target, up, true, startCentre, camera);
    CameraHelper::lookAt(startCentre, startRadius, camera);
    if (m_updater) {
        bvxui::Hint hint(kHintModelViewApplied, m_document);
        m_updater->update(&hint);
    }
    return state;
}

void ViewState::reset()
{
    stopTimer();
    m_state = 0;
    m_stepsLeft = 0;
    m_hold = 0;
    m_loop = false;
    m_activeQueue = 0;
    m_orientations.clear();
    m_modelViews.clear();
    const auto renderer = rendererOf(m_document);
    if (!renderer || !renderer->camera)
        return;
    m_zoomStep = 1.0f;
    m_panStep = V3();
    m_sphereStep = V3();
    m_orbitStep = 0.0f;
    m_rotation = bvxmath::Tuple<float, 4>();
    m_rotationFraction = 0.0f;
    m_targetRotation = renderer->camera->modelRotation();
    CameraHelper::getSphere(renderer->camera, m_targetCentre, m_targetRadius);
}

void ViewState::set(const Orientation& orientation)
{
    const auto renderer = rendererOf(m_document);
    const auto view = bvx::schema<bvxsg::SCView>(m_document);
    if (!renderer || !renderer->camera || !view || view->viewMatrices.size() == 0)
        return;
    const int key = static_cast<int>(orientation);
    if (key >= 0 && key < view->viewMatrices.size())
        CameraHelper::setRotation(view->viewMatrices.getValue(key), renderer->camera);
}

void ViewState::zoomFit()
{
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    const auto info = bvx::schema<bvxsg::SCInfo>(m_document);
    if (!rt || !info)
        return;
    const auto renderer = rendererOf(m_document);
    const auto scene = bvx::schema<bvxsg::SCScene>(m_document);
    const auto res = bvx::schema<bvxsg::SCSceneRes>(m_document);
    if (renderer && renderer->camera) {
        if (scene && scene->boxes.size() > 0) {
            const bvxsg::BBox box = manip::modelBox(m_document, manip::BoxSource::SceneFirst, false, true);
            CameraHelper::lookAt(box, renderer->camera);
        } else if (res && res->boxes.size() > 0) {
            // Buffer-form documents: fit the box as seen from the current direction.
            const bvxsg::BBox box = manip::modelBox(m_document, manip::BoxSource::ResourceOnly, false, true);
            V3 centre;
            float radius = 1.0f;
            bvxsgutils::BBoxUtils::getSphere(box, centre, radius);
            float distance = radius;
            getFitRadius(box, centre, distance);
            CameraHelper::lookAt(centre, distance, renderer->camera);
        }
    }
    redraw();
}

void ViewState::getFitRadius(const bvxsg::BBox& box, const V3& centre, float& radius)
{
    const auto renderer = rendererOf(m_document);
    const auto info = bvx::schema<bvxsg::SCInfo>(m_document);
    if (!renderer || !renderer->camera || !info)
        return;
    const float fov = renderer->camera->fov();
    const bool fit = info->infoValue2 == 5;
    V3 eye, target, direction, up;
    CameraHelper::getEyeTargetUp(renderer->camera, eye, target, direction, up, fit);
    const V3 right = normalized(cross(direction, up));
    std::vector<float> dims;
    float margin = 0.0f;
    bvxglutils::ClipBBoxUtils(box).getMeshDimension(direction, right, up, centre, dims, margin, true);
    if (dims.size() < 2 || std::tan(fov) == 0.0f)
        return;
    const float a = length(right * dims[0]);
    const float b = length(up * dims[1]);
    radius = (a > b ? a : b) / std::tan(fov);
}

} // namespace bvxgl
