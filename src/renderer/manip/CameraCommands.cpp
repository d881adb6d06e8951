// The view commands of the camera manipulator: standard and stored views, the home view,
// projection and render mode, hiding, isolating and framing the selection.
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"
#include "renderer/manip/CameraManipulator.h"

#include "renderer/manip/HomeView.h"
#include "renderer/manip/ViewState.h"

#include "data/BBox.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/Transform.h"
#include "datatools/BBoxUtils.h"
#include "datatools/ChildNodeFinder.h"
#include "datatools/NodeUtils.h"
#include "datatools/ParentNodeTransfFinder.h"
#include "datatools/SelectionUtils.h"
#include "datatools/VisibilityChanger.h"
#include "framework/IFrame.h"
#include "framework/IUpdater.h"
#include "framework/ui/Hint.h"
#include "math/MatrixUtils.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/RenderDataTools.h"

#include <algorithm>
#include <vector>

namespace bvxgl {

namespace {

constexpr int kSteps = 50;
constexpr short kHintHidden = 9;
constexpr short kHintShown = 10;
constexpr short kHintZoomed = 12;
constexpr short kHintHome = 19;

// Sets or clears the bits of every node below start (start itself not included).
void changeSubtree(const bvxsg::Hierarchy& tree, int start, std::vector<bool>& bits, bool value)
{
    std::vector<int> below;
    bvxsgutils::NodeUtils::visit(tree, start, std::make_shared<bvxsgutils::ChildNodeFinder>(below, start, false));
    bvxsgutils::VisibilityChanger change(bits, value);
    for (const int key : below)
        change(key);
}

// The stored view after (forward) or before the current one, wrapping around; from no
// current view the first (forward) or the last. False when there is nothing to step to.
bool stepModelView(int current, int last, bool forward, int& target)
{
    if (current == -1) {
        if (last < 1)
            return false;
        target = forward ? 0 : last;
    } else if (forward) {
        target = current >= last ? 0 : current + 1;
    } else {
        target = current <= 0 ? last : current - 1;
    }
    return true;
}

} // namespace

void CameraManipulator::broadcast(short hint)
{
    if (!m_frame)
        return;
    const auto updater = m_frame->getUpdater();
    if (!updater)
        return;
    bvxui::Hint h(hint, m_frame);
    updater->update(&h);
}

void CameraManipulator::invalidateFirstCanvas() { invalidate(renderer()); }

void CameraManipulator::play(const Orientation& orientation, int steps)
{
    removeCrossHair();
    if (m_viewState)
        m_viewState->play(orientation, steps);
    m_currentOrientation = static_cast<int>(orientation);
}

void CameraManipulator::play(const int& modelView, int steps)
{
    removeCrossHair();
    if (m_viewState)
        m_viewState->play(modelView, steps);
}

void CameraManipulator::play(int steps, bool loop)
{
    removeCrossHair();
    std::vector<int> keys;
    const auto view = bvx::schema<bvxsg::SCView>(m_document);
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);
    if (view && view->viewValue1 == 1 && pmi)
        for (int k = 0; k <= pmi->views.lastKey(); ++k)
            keys.push_back(k);
    if (!m_viewState)
        return;
    if (!keys.empty()) {
        m_viewState->play(keys, steps, loop);
        return;
    }
    std::sort(m_orientationCycle.begin(), m_orientationCycle.end());
    std::deque<Orientation> queue;
    for (const int o : m_orientationCycle)
        queue.push_back(static_cast<Orientation>(o));
    m_viewState->play(queue, steps, loop);
}

void CameraManipulator::next()
{
    step(true);
}

void CameraManipulator::previous()
{
    step(false);
}

// One step through the model views, or through the orientation cycle: forward takes the front of
// the cycle and moves it to the back, backward the reverse. A step onto the orientation already
// shown skips it.
void CameraManipulator::step(bool forward)
{
    const auto view = bvx::schema<bvxsg::SCView>(m_document);
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);
    if (!view || !pmi || m_orientationCycle.empty())
        return;
    if (view->viewValue1 == 1) {
        int target = 0;
        if (stepModelView(view->viewValue2, pmi->views.lastKey(), forward, target))
            play(target, kSteps);
    } else if (view->viewValue1 == 0) {
        auto& cycle = m_orientationCycle;
        const auto rotate = [&cycle, forward] {
            if (forward) {
                cycle.push_back(cycle.front());
                cycle.pop_front();
            } else {
                cycle.push_front(cycle.back());
                cycle.pop_back();
            }
        };
        const auto upcoming = [&cycle, forward] { return forward ? cycle.front() : cycle.back(); };
        int o = upcoming();
        if (o == m_currentOrientation) {
            rotate();
            o = upcoming();
            m_currentOrientation = o;
        }
        rotate();
        play(static_cast<Orientation>(o), kSteps);
    }
}

void CameraManipulator::animate()
{
    removeCrossHair();
    if (m_viewState)
        m_viewState->animate();
}

void CameraManipulator::zoomfit()
{
    removeCrossHair();
    if (m_viewState)
        m_viewState->zoomFit();
}

void CameraManipulator::updateState(std::shared_ptr<ViewState> viewState) { m_viewState = std::move(viewState); }

bool CameraManipulator::changeView()
{
    if (!manip::restoreHomeState(m_document))
        return true;
    removeCrossHair();
    if (m_viewState)
        m_viewState->play(bvxsg::SCView::OR_ISOMETRIC, kSteps);
    m_currentOrientation = 0;
    manip::initManipulators(renderer());
    broadcast(kHintHome);
    return true;
}

void CameraManipulator::changeProjection()
{
    const auto r = renderer();
    if (!r || !r->camera)
        return;
    removeCrossHair();
    CameraHelper::setOrthographic(!r->camera->isOrtho(), r->camera);
    invalidate(r);
}

void CameraManipulator::changeRenderMode(const RENDERMODE& mode, bool faces, bool edges)
{
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    if (!rt)
        return;
    auto& v = rt->visibility;
    if (!v.faceVisible.empty())
        std::fill(v.faceVisible.begin(), v.faceVisible.end(), faces);
    else
        std::fill(v.meshVisible.begin(), v.meshVisible.end(), faces);
    std::fill(v.edgeVisible.begin(), v.edgeVisible.end(), edges);
    if (const auto r = renderer()) {
        r->renderMode = mode;
        invalidate(r);
    }
}

RENDERMODE CameraManipulator::getRenderMode() const
{
    const auto r = renderer();
    return static_cast<RENDERMODE>(r ? r->renderMode : -1);
}

void CameraManipulator::changeModelViewMode()
{
    if (const auto view = bvx::schema<bvxsg::SCView>(m_document))
        view->viewValue1 = view->viewValue1 == 1 ? 0 : 1;
}

bool CameraManipulator::isModelViewsActive() const
{
    const auto view = bvx::schema<bvxsg::SCView>(m_document);
    return view && view->viewValue1 == 1;
}

bool CameraManipulator::isModelViewsPresent() const
{
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);
    return pmi && !pmi->views.empty();
}

bool CameraManipulator::isOrtho() const
{
    const auto r = renderer();
    return r && r->camera && r->camera->isOrtho();
}

bool CameraManipulator::isWireFrameDataAvailable() const
{
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(m_document);
    return topo && !topo->edges.empty();
}

void CameraManipulator::hideSelected()
{
    auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(m_document);
    if (!rt || !topo)
        return;
    auto& bits = rt->visibility.nodeVisible;
    for (const int k : rt->selection.nodes) {
        bvxsgutils::VisibilityChanger(bits, false)(k);
        changeSubtree(topo->nodeTree, k, bits, false);
    }
    rt->selection.nodes.clear();
    bvxsgutils::SelectionUtils::merge(rt);
    invalidateFirstCanvas();
    broadcast(kHintHidden);
}

void CameraManipulator::isolate()
{
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(m_document);
    if (!rt || !topo)
        return;
    if (!rt->selection.nodes.empty() || !rt->selection.pmis.empty()) {
        auto& bits = rt->visibility.nodeVisible;
        std::fill(bits.begin(), bits.end(), false);
        std::fill(rt->visibility.pmiVisible.begin(), rt->visibility.pmiVisible.end(), false);
        if (const auto info = bvx::schema<bvxsg::SCInfo>(m_document))
            bvxsgutils::VisibilityChanger(bits, true)(info->rootNode);
        for (const int k : rt->selection.nodes) {
            bvxsgutils::VisibilityChanger(bits, true)(k);
            changeSubtree(topo->nodeTree, k, bits, true);
        }
    }
    invalidateFirstCanvas();
    broadcast(kHintHidden);
}

void CameraManipulator::showAll()
{
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    if (!rt || rt->visibility.nodeVisible.empty())
        return;
    std::fill(rt->visibility.nodeVisible.begin(), rt->visibility.nodeVisible.end(), true);
    invalidateFirstCanvas();
    broadcast(kHintShown);
}

void CameraManipulator::zoomToSelection()
{
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(m_document);
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    const auto info = bvx::schema<bvxsg::SCInfo>(m_document);
    const auto r = renderer();
    if (!topo || !rt || !info || !r || !r->camera)
        return;
    // Transforms and boxes from the resource table, or from the scene table of record-form
    // documents.
    const auto res = bvx::schema<bvxsg::SCSceneRes>(m_document);
    const auto scene = bvx::schema<bvxsg::SCScene>(m_document);
    const bvxsg::Container<int, bvxsg::Transform>* transforms = res ? &res->transforms : scene ? &scene->transforms : nullptr;
    const bvxsg::Container<int, bvxsg::BBox>* boxes = res ? &res->boxes : scene ? &scene->boxes : nullptr;
    if (!transforms || !boxes)
        return;
    const bvxsg::Hierarchy tree = topo->nodeTree;
    bvxsg::BBox box;
    for (const int k : rt->selection.nodes) {
        if (k < 0 || k >= topo->nodeBox.size())
            continue;
        auto m = bvxmath::MatrixUtils::createIdentity();
        std::vector<int> path;
        bvxsgutils::NodeUtils::visit(tree, info->rootNode,
                                     std::make_shared<bvxsgutils::ParentNodeTransfFinder>(
                                         *transforms, topo->nodeTransform, path, m, k, true));
        const int boxKey = topo->nodeBox.getValue(k);
        if (boxKey < 0 || boxKey >= boxes->size())
            continue;
        bvxsg::BBox b = boxes->getValue(boxKey);
        if (!b.valid)
            continue;
        bvxsgutils::BBoxUtils::transform(m, b);
        box = box.valid ? bvxsgutils::BBoxUtils::expand(box, b) : b;
        box.valid = true;
    }
    if (!box.valid)
        return;
    CameraHelper::lookAt(box, r->camera);
    invalidate(r);
    broadcast(kHintZoomed);
}

} // namespace bvxgl
