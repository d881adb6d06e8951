#include "SceneUpdators.h"

#include "NodeParents.h"
#include "SCMoveComp.h"

#include "data/SCInfo.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "datatools/BBoxUtils.h"
#include "datatools/NodeUtils.h"
#include "math/MatrixUtils.h"
#include "plugins/assemblycommon/MatrixThreshold.h"
#include "plugins/assemblycommon/RuntimeMatrixWriter.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/Triad.h"
#include "triadtools/TriadUtility.h"

#include <algorithm>
#include <vector>

namespace bvxmc {

namespace {

typedef bvxmath::MatrixUtils MU;

template <class T> bool inside(const bvxsg::Container<int, T>& column, int key)
{
    return key >= 0 && key < column.size();
}

int valueOr(const bvxsg::Container<int, int>& column, int key) { return inside(column, key) ? column.getValue(key) : -1; }

// The scene table whose transforms and boxes the motion works on: the record scene when there
// is one, else the resource scene.
struct SceneTables
{
    explicit SceneTables(const DocumentPtr& d)
        : scene(schema<bvxsg::SCScene>(d)), res(schema<bvxsg::SCSceneRes>(d))
    {
    }
    bvxsg::Container<int, bvxsg::Transform>* transforms() const
    {
        return scene ? &scene->transforms : res ? &res->transforms : nullptr;
    }
    bvxsg::Container<int, bvxsg::BBox>* boxes() const { return scene ? &scene->boxes : res ? &res->boxes : nullptr; }
    void updateBoxes(std::shared_ptr<bvxsg::SCSceneTopo> topo, int root)
    {
        if (scene)
            bvxsgutils::BBoxUtils::update(scene, topo, root);
        else if (res)
            bvxsgutils::BBoxUtils::update(res, topo, root);
    }
    // The column holding transform k: the record scene's when k lies in it, else the resource
    // scene's when k lies there.
    bvxsg::Container<int, bvxsg::Transform>* columnOf(int k) const
    {
        if (scene && inside(scene->transforms, k))
            return &scene->transforms;
        if (res && inside(res->transforms, k))
            return &res->transforms;
        return nullptr;
    }
    // The transforms the world matrices are made of (as the triad helpers take them): those of
    // the scene table that holds boxes.
    const bvxsg::Container<int, bvxsg::Transform>* worldColumn() const
    {
        if (scene && !scene->boxes.empty())
            return &scene->transforms;
        if (res && !res->boxes.empty())
            return &res->transforms;
        return nullptr;
    }

    std::shared_ptr<bvxsg::SCScene> scene;
    std::shared_ptr<bvxsg::SCSceneRes> res;
};

void emptyBoxes(const std::set<int>& nodes, const bvxsg::SCSceneTopo& topo, bvxsg::Container<int, bvxsg::BBox>& boxes)
{
    for (int a : nodes) {
        const int b = valueOr(topo.nodeBox, a);
        if (inside(boxes, b))
            boxes.setValue(b, bvxsg::BBox());
    }
}


// The box update's view of a subtree: a node's stored box united with its children's
// contributions (in the node's own coordinates), and that carried by the node's own transform
// into its parent's. ok turns false where the update would see the tree otherwise: a node
// without a box slot, or a node met a second time.
struct BoxWalk
{
    const bvxsg::Hierarchy& tree;
    const bvxsg::Container<int, int>& nodeBox;
    const bvxsg::Container<int, bvxsg::BBox>& boxes;
    const bvxsg::Container<int, bvxsg::Transform>& transforms;
    const bvxsg::Container<int, int>& nodeTransform;
    std::vector<char> seen;
    bool ok = true;

    static void unite(bvxsg::BBox& into, const bvxsg::BBox& box)
    {
        if (box.valid)
            into = into.valid ? bvxsgutils::BBoxUtils::expand(into, box) : box;
    }
    Matrix own(int key) const
    {
        const Matrix* t = bvxsgutils::NodeUtils::transformOf(transforms, nodeTransform, key);
        return t ? *t : MU::createIdentity();
    }
    bvxsg::BBox inner(int key)
    {
        if (!inside(nodeBox, key) || key < 0) {
            ok = false;
            return bvxsg::BBox();
        }
        if (size_t(key) >= seen.size())
            seen.resize(size_t(key) + 1, 0);
        if (seen[size_t(key)])
            ok = false;
        seen[size_t(key)] = 1;
        const int b = nodeBox.getValue(key);
        bvxsg::BBox e = inside(boxes, b) ? boxes.getValue(b) : bvxsg::BBox();
        if (key < tree.size())
            for (int c : tree.getValue(key))
                unite(e, contribution(c));
        return e;
    }
    bvxsg::BBox contribution(int key) { return carried(key, inner(key)); }
    bvxsg::BBox carried(int key, bvxsg::BBox e) const
    {
        if (e.valid)
            bvxsgutils::BBoxUtils::transform(own(key), e);
        return e;
    }
};

} // namespace

// --- RuntimeTransformBBoxUpdater -------------------------------------------------------------

RuntimeTransformBBoxUpdater::RuntimeTransformBBoxUpdater(const std::set<int>* moving,
                                                         std::shared_ptr<bvxsg::SCSceneRT> runtime,
                                                         std::shared_ptr<SCMoveComp> moveComp,
                                                         std::shared_ptr<bvxsg::SCSceneTopo> topology,
                                                         bvxsg::Container<int, bvxsg::BBox>* boxes)
    : m_moving(moving), m_runtime(std::move(runtime)), m_moveComp(std::move(moveComp)), m_topology(std::move(topology)),
      m_boxes(boxes)
{
}

void RuntimeTransformBBoxUpdater::pre(const int& key, const Matrix& matrix)
{
    if (!m_inside && m_moving && m_moving->count(key)) {
        for (const auto& entry : m_stack)
            m_ancestors.insert(entry.first);
        m_inside = true;
    }
    m_stack.emplace_back(key, m_inside);
    if (m_inside && m_runtime && m_moveComp) {
        const bvxasm::NodeRowLookups lookups{&m_moveComp->meshRows, &m_moveComp->polylineRows, &m_moveComp->textRows};
        bvxasm::writeNodeRows(*m_runtime, lookups, key, matrix);
    }
}

void RuntimeTransformBBoxUpdater::post(const int&, const Matrix&)
{
    if (!m_stack.empty())
        m_stack.pop_back();
    if (!m_stack.empty()) {
        m_inside = m_stack.back().second;
        return;
    }
    m_inside = false;
    if (m_topology && m_boxes)
        emptyBoxes(m_ancestors, *m_topology, *m_boxes);
}

// --- ISceneUpdator ----------------------------------------------------------------------------

ISceneUpdator::ISceneUpdator(DocumentPtr document) : m_document(std::move(document)) {}
ISceneUpdator::~ISceneUpdator() = default;

void ISceneUpdator::takePlacement(const DocumentPtr& document, const SCMoveComp& move, int root)
{
    m_placement = Placement();
    m_placement.moving = move.movingNodes;
    const auto topo = schema<bvxsg::SCSceneTopo>(document);
    if (!topo)
        return;
    const SceneTables tables(document);
    const auto* world = tables.worldColumn();
    const std::vector<int> parents = parentsOf(topo->nodeTree, root);
    for (int n : move.movingNodes) {
        // The chain of parents, then their transforms multiplied from the root down.
        std::vector<int> chain;
        for (int p = parentOf(parents, n); p >= 0; p = parentOf(parents, p)) {
            chain.push_back(p);
            m_placement.ancestors.insert(p);
        }
        for (size_t i = 0; i < chain.size(); ++i)
            m_placement.depth[chain[i]] = int(chain.size() - 1 - i);
        Matrix w = MU::createIdentity();
        if (world)
            for (auto it = chain.rbegin(); it != chain.rend(); ++it)
                if (const Matrix* t = bvxsgutils::NodeUtils::transformOf(*world, topo->nodeTransform, *it))
                    w = MU::multiply(w, *t);
        m_placement.parentWorld[n] = w;
    }
    m_placed = true;
}

void ISceneUpdator::planBoxes(const DocumentPtr& d)
{
    BoxPlan& plan = m_placement.boxes;
    plan = BoxPlan();
    plan.ready = true;
    const SceneTables tables(d);
    const auto topo = schema<bvxsg::SCSceneTopo>(d);
    if (!topo || !tables.transforms())
        return;
    // A node listed under two parents is counted twice by the update: not planned.
    std::vector<char> listed;
    for (int k = 0; k < topo->nodeTree.size(); ++k)
        for (int c : topo->nodeTree.getValue(k)) {
            if (c < 0)
                continue;
            if (size_t(c) >= listed.size())
                listed.resize(size_t(c) + 1, 0);
            if (listed[size_t(c)]++)
                return;
        }
    BoxWalk walk{topo->nodeTree, topo->nodeBox, *tables.boxes(), *tables.transforms(), topo->nodeTransform, {}, true};
    plan.ancestors.assign(m_placement.ancestors.begin(), m_placement.ancestors.end());
    std::stable_sort(plan.ancestors.begin(), plan.ancestors.end(),
                     [this](int a, int b) { return m_placement.depth[a] > m_placement.depth[b]; });
    for (int a : plan.ancestors) {
        if (!inside(topo->nodeBox, a) || !inside(*tables.boxes(), topo->nodeBox.getValue(a)))
            return;
        if (a >= topo->nodeTree.size())
            continue;
        for (int c : topo->nodeTree.getValue(a)) {
            if (m_placement.ancestors.count(c))
                continue;
            if (m_placement.moving.count(c))
                plan.movingInner[c] = walk.inner(c);
            else
                plan.fixed[c] = walk.contribution(c);
        }
    }
    plan.usable = walk.ok;
}

void ISceneUpdator::refreshAncestorBoxes(const DocumentPtr& d)
{
    const SceneTables tables(d);
    const auto topo = schema<bvxsg::SCSceneTopo>(d);
    BoxWalk walk{topo->nodeTree, topo->nodeBox, *tables.boxes(), *tables.transforms(), topo->nodeTransform, {}, true};
    const BoxPlan& plan = m_placement.boxes;
    std::map<int, bvxsg::BBox> done;
    for (int a : plan.ancestors) {
        bvxsg::BBox e;  // emptied, then made of the children
        if (a < topo->nodeTree.size())
            for (int c : topo->nodeTree.getValue(a)) {
                const auto ancestor = done.find(c);
                if (ancestor != done.end()) {
                    BoxWalk::unite(e, ancestor->second);
                    continue;
                }
                const auto moving = plan.movingInner.find(c);
                if (moving != plan.movingInner.end()) {
                    BoxWalk::unite(e, walk.carried(c, moving->second));
                    continue;
                }
                const auto fixed = plan.fixed.find(c);
                if (fixed != plan.fixed.end())
                    BoxWalk::unite(e, fixed->second);
            }
        e = walk.carried(a, e);
        tables.boxes()->setValue(topo->nodeBox.getValue(a), e);
        done[a] = e;
    }
}

void ISceneUpdator::applyMove(const Matrix& M)
{
    const DocumentPtr& d = m_document;
    SceneTables tables(d);
    auto topo = schema<bvxsg::SCSceneTopo>(d);
    const auto info = schema<bvxsg::SCInfo>(d);
    const auto rt = schema<bvxsg::SCSceneRT>(d);
    const auto move = schema<SCMoveComp>(d);
    const auto renderer = schema<bvxgl::SCRenderer>(d);
    const auto triads = schema<bvxgl::SCTriad>(d);
    if (!topo || !info || !rt || !move || !triads || !triads->triad)
        return;
    const int root = info->rootNode;
    const Matrix T = MU::createTranslation(triads->triad->position);
    if (!m_keepPlacement || !m_placed || m_placement.moving != move->movingNodes)
        takePlacement(d, *move, root);

    for (int n : move->movingNodes) {
        move->movedNodes.insert(n);
        const int k = valueOr(topo->nodeTransform, n);
        bvxsg::Container<int, bvxsg::Transform>* column = tables.columnOf(k);
        Matrix L = MU::createIdentity();
        if (column && column->getValue(k).isSet)
            L = column->getValue(k).matrix;
        const Matrix W = MU::multiply(m_placement.parentWorld[n], L);
        // Inverted with a threshold that follows the matrices' own scale: a component scaled
        // down is not taken for a singular one.
        const Matrix A = MU::multiply(bvxasm::inverseOf(W), T);
        const Matrix R = MU::multiply(MU::multiply(L, A), MU::multiply(M, bvxasm::inverseOf(A)));
        if (column) {
            bvxsg::Transform t;
            t.matrix = R;
            t.isSet = true;
            column->setValue(k, t);
        }
    }

    // Only the moved subtrees get new rows; the boxes above them are emptied and recomputed.
    if (bvxsg::Container<int, bvxsg::Transform>* transforms = tables.transforms()) {
        for (int n : move->movingNodes) {
            const std::set<int> one{n};
            auto walker = std::make_shared<RuntimeTransformBBoxUpdater>(&one, rt, move, topo, tables.boxes());
            bvxsgutils::NodeUtils::traverse(topo->nodeTree, *transforms, topo->nodeTransform, n,
                                            m_placement.parentWorld[n], walker);
        }
        if (m_keepPlacement && m_placement.boxes.ready && m_placement.boxes.usable) {
            refreshAncestorBoxes(d);
        } else {
            emptyBoxes(m_placement.ancestors, *topo, *tables.boxes());
            tables.updateBoxes(topo, root);
            if (m_keepPlacement && !m_placement.boxes.ready)
                planBoxes(d);
        }
    }

    if (!move->movedNodes.empty() && renderer && renderer->camera) {
        const bvxsg::BBox box = bvxglutils::TriadUtility::getRootBounds(d);
        if (box.valid) {
            Vec3 centre;
            float radius = 0.0f;
            bvxsgutils::BBoxUtils::getSphere(box, centre, radius);
            bvxgl::CameraHelper::reInit(centre, radius, renderer->camera);
        }
    }
}

// --- the two functors ----------------------------------------------------------------------

SceneGAUpdator::SceneGAUpdator(DocumentPtr document) : ISceneUpdator(std::move(document)) { m_keepPlacement = true; }

bool SceneGAUpdator::update(const Matrix& M)
{
    applyMove(M);
    const auto triads = schema<bvxgl::SCTriad>(m_document);
    if (triads && triads->triad && (triads->triad->displayFlags & bvxgl::Triad::MOVED))
        triads->triad->position = MU::transformPoint(M, triads->triad->position);
    return true;
}

SceneUIUpdator::SceneUIUpdator(DocumentPtr document, bool moveTriad)
    : ISceneUpdator(std::move(document)), m_moveTriad(moveTriad)
{
}

bool SceneUIUpdator::update(const Matrix& M)
{
    if (!m_document)
        return true;
    const auto move = schema<SCMoveComp>(m_document);
    const auto triads = schema<bvxgl::SCTriad>(m_document);
    if (move && move->current != -1 && triads && triads->triad && move->active &&
        (triads->triad->displayFlags & bvxgl::Triad::SHOWN)) {
        applyMove(M);
        if (m_moveTriad)
            triads->triad->position = MU::transformPoint(M, triads->triad->position);
    }
    return true;
}

// --- home state --------------------------------------------------------------------------------

void restoreHomeTransforms(const DocumentPtr& document)
{
    const auto move = schema<SCMoveComp>(document);
    auto topo = schema<bvxsg::SCSceneTopo>(document);
    const auto info = schema<bvxsg::SCInfo>(document);
    const auto rt = schema<bvxsg::SCSceneRT>(document);
    if (!move || move->movedNodes.empty() || move->homeTransforms.empty())
        return;
    SceneTables tables(document);
    auto copyHome = [&](bvxsg::Container<int, bvxsg::Transform>& column) {
        column.clear();
        column.resizeToFitKey(move->homeTransforms.lastKey(), bvxsg::Transform());
        for (int k = 0; k < move->homeTransforms.size(); ++k)
            column.setValue(k, move->homeTransforms.getValue(k));
    };
    if (tables.scene && !tables.scene->transforms.empty())
        copyHome(tables.scene->transforms);
    else if (tables.res && !tables.res->transforms.empty())
        copyHome(tables.res->transforms);
    if (!topo || !info || !tables.transforms())
        return;
    // Every moved subtree gets its rows back, not only the components the next motion moves.
    auto walker = std::make_shared<RuntimeTransformBBoxUpdater>(&move->movedNodes, rt, move, topo, tables.boxes());
    bvxsgutils::NodeUtils::traverse(topo->nodeTree, *tables.transforms(), topo->nodeTransform, info->rootNode,
                                    MU::createIdentity(), walker);
    tables.updateBoxes(topo, info->rootNode);
}

} // namespace bvxmc
