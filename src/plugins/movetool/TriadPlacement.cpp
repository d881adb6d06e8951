#include "TriadPlacement.h"

#include "NodeParents.h"
#include "SCMoveComp.h"
#include "SceneUpdators.h"

#include "data/SCInfo.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "rendermodel/RFactory.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCFactory.h"
#include "rendermodel/Triad.h"
#include "triadtools/AngularTranslator.h"
#include "triadtools/FreeTranslator.h"
#include "triadtools/LinearTranslator.h"
#include "triadtools/TriadUtility.h"

#include <set>

namespace bvxmc {

namespace {

const Colour kAxisColours[3] = {Colour(1, 0, 0, 1), Colour(0, 1, 0, 1), Colour(0, 0, 1, 1)};
const Vec3 kAxes[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};

} // namespace

void placeTriad(const DocumentPtr& document, bool ctrlHeld)
{
    const auto move = schema<SCMoveComp>(document);
    const auto info = schema<bvxsg::SCInfo>(document);
    const auto triads = schema<bvxgl::SCTriad>(document);
    const auto clipping = schema<bvxgl::SCClipping>(document);
    if (move)
        move->movingNodes.clear();
    if (!info || !move || !move->active || !triads)
        return;
    if (info->rootNode != move->current) {
        if (triads->triad && triads->triad->restrictedAxis == -1 && !move->savedHandles.empty()) {
            for (int a = 0; a < 3; ++a)
                triads->triad->axisColors[a] = kAxisColours[a];
            restoreTriadHandles(document);
        } else {
            // No triad yet, or the sectioning tool's with one axis only.
            triads->triad = bvxgl::TriadTools::createTriad(bvxgl::createFactory(), bvxgl::createRendererFactory(),
                                                           triads->size, kAxisColours);
            if (!triads->triad)
                return;
            saveTriadHandles(document);
            triads->triad->restrictedAxis = -1;
        }
        if (clipping)
            clipping->activePlane = -1;
        triads->highlightMode = 1;
        bvxgl::Triad& t = *triads->triad;
        bvxgl::SnappingData& snap = triads->snapping;
        if (!ctrlHeld || !snap.secondFlag) {
            if (snap.snapping) {
                t.position = snap.point;
                snap.secondFlag = true;
            } else {
                snap.secondFlag = bvxglutils::TriadUtility::getTriadLocation(document, move->current, t.position);
            }
        }
        if (snap.secondFlag) {
            t.displayFlags |= bvxgl::Triad::SHOWN;
            collectMovingNodes(document);
        } else {
            t.displayFlags &= static_cast<unsigned char>(~bvxgl::Triad::SHOWN);
        }
    }
    if (triads->triad) {
        // No handle is grabbed (nor highlighted until the pointer moves again).
        triads->triad->markedHandle = bvxgl::Triad::NO_HANDLE;
        triads->triad->activeHandle = bvxgl::Triad::NO_HANDLE;
    }
}

void collectMovingNodes(const DocumentPtr& document)
{
    const auto topo = schema<bvxsg::SCSceneTopo>(document);
    const auto info = schema<bvxsg::SCInfo>(document);
    const auto rt = schema<bvxsg::SCSceneRT>(document);
    const auto move = schema<SCMoveComp>(document);
    if (!move)
        return;
    move->movingNodes.clear();
    if (!topo || !info || !rt)
        return;
    const std::set<int> selected(rt->selection.nodes.begin(), rt->selection.nodes.end());
    // One walk for the parents of all nodes instead of one path search per selected node.
    const std::vector<int> parents = parentsOf(topo->nodeTree, info->rootNode);
    for (int s : selected) {
        if (s != info->rootNode && parentOf(parents, s) < 0)
            continue;  // not below the root
        bool ancestorSelected = false;
        for (int p = parentOf(parents, s); p >= 0 && !ancestorSelected; p = parentOf(parents, p))
            ancestorSelected = selected.count(p) != 0;
        if (!ancestorSelected)
            move->movingNodes.insert(s);
    }
}

void saveTriadHandles(const DocumentPtr& document)
{
    const auto triads = schema<bvxgl::SCTriad>(document);
    const auto move = schema<SCMoveComp>(document);
    if (!triads || !triads->triad || !move)
        return;
    const bvxgl::Triad& t = *triads->triad;
    move->savedHandles.push_back({t.arrowPlacements[0], t.arrowPlacements[1], t.arrowPlacements[2],
                                  t.ringPlacements[0], t.ringPlacements[1], t.ringPlacements[2]});
}

void restoreTriadHandles(const DocumentPtr& document)
{
    const auto triads = schema<bvxgl::SCTriad>(document);
    const auto move = schema<SCMoveComp>(document);
    if (!triads || !triads->triad || !move || move->savedHandles.empty() || move->savedHandles.front().size() != 6)
        return;
    const std::vector<Matrix>& saved = move->savedHandles.front();
    bvxgl::Triad& t = *triads->triad;
    for (int a = 0; a < 3; ++a) {
        t.arrowPlacements[a] = saved[size_t(a)];
        t.ringPlacements[a] = saved[size_t(a + 3)];
    }
}

void createDragFunctors(const DocumentPtr& document, const std::shared_ptr<bvxgl::SCTriad>& triads,
                        unsigned char handle)
{
    if (!triads)
        return;
    if (triads->triad)
        triads->triad->markedHandle = handle;
    std::shared_ptr<bvxgl::IMoveFunctor> functor;
    if (handle <= 2)
        functor = std::make_shared<bvxglutils::LinearTranslator>(document, kAxes[handle]);
    else if (handle <= 5)
        functor = std::make_shared<bvxglutils::AngularTranslator>(document, kAxes[handle - 3]);
    else if (handle == 6)
        functor = std::make_shared<bvxglutils::FreeTranslator>(document);
    else
        return;
    triads->moveFunctor = functor;
    triads->updateFunctor = std::make_shared<SceneGAUpdator>(document);
}

void resetDrag(const std::shared_ptr<SCMoveComp>& move, const std::shared_ptr<bvxgl::SCTriad>& triads)
{
    if (triads) {
        triads->moveFunctor.reset();
        triads->updateFunctor.reset();
    }
    if (move) {
        move->active = false;
        move->movingNodes.clear();
    }
}

} // namespace bvxmc
