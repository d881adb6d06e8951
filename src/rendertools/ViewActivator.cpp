#include "rendertools/ViewActivator.h"

#include "rendertools/MarkupUtils.h"
#include "rendertools/PmiColumns.h"

#include "data/PMIRecords.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SCView.h"
#include "datatools/BBoxUtils.h"
#include "datatools/ChildNodeFinder.h"
#include "datatools/NodeUtils.h"
#include "datatools/ParentNodeFinder.h"
#include "datatools/ParentNodeTransfFinder.h"
#include "math/MatrixUtils.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/IManipulator.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCMarkup.h"
#include "rendermodel/SCRenderer.h"

#include <algorithm>

namespace bvxglutils {

using bvxmath::MatrixUtils;

ViewActivator::ViewActivator(std::shared_ptr<bvxsg::SCScene> scene, std::shared_ptr<bvxsg::SCSceneTopo> topo,
                             std::shared_ptr<bvxsg::SCPmi> pmi, std::shared_ptr<bvxsg::SCInfo> info,
                             std::shared_ptr<bvxsg::SCView> view, std::shared_ptr<bvxsg::SCSceneRT> rt,
                             std::shared_ptr<bvxgl::SCRenderer> renderer, std::shared_ptr<bvxgl::SCClipping> clipping,
                             std::shared_ptr<bvxgl::SCMeasure> measure, std::shared_ptr<bvxgl::SCMarkup> markup)
    : ViewActivator(scene ? &scene->transforms : nullptr, scene ? &scene->boxes : nullptr, std::move(topo),
                    std::move(pmi), std::move(info), std::move(view), std::move(rt), std::move(renderer),
                    std::move(clipping), std::move(measure), std::move(markup))
{
}

ViewActivator::ViewActivator(std::shared_ptr<bvxsg::SCSceneRes> scene, std::shared_ptr<bvxsg::SCSceneTopo> topo,
                             std::shared_ptr<bvxsg::SCPmi> pmi, std::shared_ptr<bvxsg::SCInfo> info,
                             std::shared_ptr<bvxsg::SCView> view, std::shared_ptr<bvxsg::SCSceneRT> rt,
                             std::shared_ptr<bvxgl::SCRenderer> renderer, std::shared_ptr<bvxgl::SCClipping> clipping,
                             std::shared_ptr<bvxgl::SCMeasure> measure, std::shared_ptr<bvxgl::SCMarkup> markup)
    : ViewActivator(scene ? &scene->transforms : nullptr, scene ? &scene->boxes : nullptr, std::move(topo),
                    std::move(pmi), std::move(info), std::move(view), std::move(rt), std::move(renderer),
                    std::move(clipping), std::move(measure), std::move(markup))
{
}

ViewActivator::ViewActivator(const bvxsg::Container<int, bvxsg::Transform>* transforms,
                             const bvxsg::Container<int, bvxsg::BBox>* boxes, std::shared_ptr<bvxsg::SCSceneTopo> topo,
                             std::shared_ptr<bvxsg::SCPmi> pmi, std::shared_ptr<bvxsg::SCInfo> info,
                             std::shared_ptr<bvxsg::SCView> view, std::shared_ptr<bvxsg::SCSceneRT> rt,
                             std::shared_ptr<bvxgl::SCRenderer> renderer, std::shared_ptr<bvxgl::SCClipping> clipping,
                             std::shared_ptr<bvxgl::SCMeasure> measure, std::shared_ptr<bvxgl::SCMarkup> markup)
    : m_transforms(transforms), m_boxes(boxes), m_topo(std::move(topo)), m_rt(std::move(rt)), m_pmi(std::move(pmi)),
      m_renderer(std::move(renderer)), m_info(std::move(info)), m_view(std::move(view)),
      m_clipping(std::move(clipping)), m_measure(std::move(measure)), m_markup(std::move(markup))
{
}

ViewActivator::ViewActivator(const ViewActivator&) = default;
ViewActivator::~ViewActivator() = default;

namespace {

void setBits(std::vector<bool>& bits, const std::vector<int>& keys, bool value)
{
    for (int k : keys)
        if (k >= 0 && static_cast<std::size_t>(k) < bits.size())
            bits[static_cast<std::size_t>(k)] = value;
}

std::vector<int> subtree(const bvxsg::Hierarchy& tree, int node)
{
    std::vector<int> out;
    bvxsgutils::NodeUtils::visit(tree, node, std::make_shared<bvxsgutils::ChildNodeFinder>(out, node, true));
    return out;
}

} // namespace

bool ViewActivator::execute(const int& viewKey)
{
    const std::shared_ptr<bvxsg::SCView> viewTable = m_view.lock();
    if (!m_transforms || !m_boxes || !m_topo || !m_rt || !m_pmi || !m_renderer || !m_info || !viewTable ||
        !m_clipping || !m_measure || !m_markup || m_transforms->empty() || m_boxes->empty())
        return false;
    if (viewKey != -1 && (viewKey < 0 || viewKey >= m_pmi->views.size() || !m_pmi->views.getValue(viewKey)))
        return false;
    bvxsg::VisibilityRT& vis = m_rt->visibility;
    std::fill(vis.nodeVisible.begin(), vis.nodeVisible.end(), false);
    std::fill(vis.pmiVisible.begin(), vis.pmiVisible.end(), false);
    const int previous = viewTable->viewValue2;
    const bvxsg::Container<int, int>& markups = pmicolumns::markupKeys(*m_pmi);
    auto hideMarkups = [&] {
        for (int key : std::vector<int>(markups.begin(), markups.end()))
            MarkupUtils::updatePmiMarkup(m_markup, m_pmi, key, false);
    };
    hideMarkups();
    m_clipping->cleanup();
    const std::shared_ptr<bvxsg::IActionFunctor>& sections = m_pmi->shared;
    if (viewKey == -1) {
        if (sections)
            sections->execute(-1);
        return true;
    }
    const bool activating = viewKey != previous;
    viewTable->viewValue2 = activating ? viewKey : -1;

    const bvxsg::View& view = *m_pmi->views.getValue(viewKey);
    const int owner = viewKey < m_pmi->viewNode.size() ? m_pmi->viewNode.getValue(viewKey) : -1;
    const bvxsg::Hierarchy& tree = m_topo->nodeTree;
    const int root = m_info->rootNode;
    std::vector<int> path;
    bvxmath::Tuple<float, 16> world = MatrixUtils::createIdentity();
    bvxsgutils::NodeUtils::visit(tree, root,
                                 std::make_shared<bvxsgutils::ParentNodeTransfFinder>(
                                     *m_transforms, m_topo->nodeTransform, path, world, owner, true));
    auto ownerAndBelow = [&] {
        std::vector<int> shown(path);
        const std::vector<int> below = subtree(tree, owner);
        shown.insert(shown.end(), below.begin(), below.end());
        return shown;
    };
    const std::vector<int> viewPmis =
        viewKey < m_pmi->viewPmis.size() ? m_pmi->viewPmis.getValue(viewKey) : std::vector<int>();

    if (activating) {
        setBits(vis.pmiVisible, viewPmis, true);
        for (int key : viewPmis)
            if (std::find(markups.begin(), markups.end(), key) != markups.end())
                MarkupUtils::updatePmiMarkup(m_markup, m_pmi, key, true);
        const std::vector<int> listed =
            viewKey < m_pmi->viewNodes.size() ? m_pmi->viewNodes.getValue(viewKey) : std::vector<int>();
        std::vector<int> shown;
        if (listed.empty()) {
            shown = ownerAndBelow();
        } else {
            for (int n : listed) {
                std::vector<int> toNode;
                bvxsgutils::NodeUtils::visit(tree, root, std::make_shared<bvxsgutils::ParentNodeFinder>(toNode, n, true));
                const std::vector<int> below = subtree(tree, n);
                shown.insert(shown.end(), toNode.begin(), toNode.end());
                shown.insert(shown.end(), below.begin(), below.end());
            }
            std::sort(shown.begin(), shown.end());
            shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
        }
        setBits(vis.nodeVisible, shown, true);
        if (view.viewFlag && m_renderer->camera) {
            const bvxmath::Tuple<float, 3> eye = MatrixUtils::transformPoint(world, view.cameraPoint1);
            const bvxmath::Tuple<float, 3> target = MatrixUtils::transformPoint(world, view.cameraPoint2);
            const bvxmath::Tuple<float, 3> up = MatrixUtils::transformVector(world, view.up);
            bvxmath::Tuple<float, 3> centre;
            float radius = 0.0f;
            const int box = owner >= 0 && owner < m_topo->nodeBox.size() ? m_topo->nodeBox.getValue(owner) : -1;
            if (box >= 0 && box < m_boxes->size())
                bvxsgutils::BBoxUtils::getSphere(m_boxes->getValue(box), centre, radius);
            bvxgl::CameraHelper::lookAt(eye, target, up, true, MatrixUtils::transformPoint(world, centre),
                                        m_renderer->camera);
        }
        bvxsg::Hierarchy& viewSections = pmicolumns::viewSections(*m_pmi);
        if (viewKey < viewSections.size() && sections) {
            const std::vector<int> keys = viewSections.getValue(viewKey);
            if (keys.empty())
                sections->execute(-1);
            for (int key : keys) {
                sections->execute(key);
                m_clipping->activePlane = -1;
            }
        }
    } else {
        setBits(vis.nodeVisible, ownerAndBelow(), true);
        setBits(vis.pmiVisible, viewPmis, false);
        hideMarkups();
        for (const auto& manipulator : m_renderer->manipulators)
            manipulator->init();
    }
    return true;
}

} // namespace bvxglutils
