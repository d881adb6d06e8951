#include "datatools/MovementUtils.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "data/NULLDeleter.h"
#include "data/SCAnimation.h"
#include "data/SCInfo.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "datatools/KeyLookup.h"
#include "datatools/NodeUtils.h"
#include "datatools/ParentNodeTransfFinder.h"
#include "datatools/Traverser.h"
#include "math/MatrixUtils.h"

namespace bvxsgutils {

namespace {

typedef bvxmath::Tuple<float, 16> Matrix;
typedef bvxsg::Container<int, bvxsg::Transform> Transforms;

// The rows of every node of one row record, grouped by their node key (rowKeys1), each group
// in row order: the rows whose node key equals a node, without scanning every row per node.
class RowsByNode
{
public:
    explicit RowsByNode(const bvxsg::Container<int, int>& nodeKeys)
    {
        int maxNode = -1;
        for (int k : nodeKeys)
            if (k > maxNode)
                maxNode = k;
        m_start.assign(static_cast<std::size_t>(maxNode + 2), 0);
        for (int k : nodeKeys)
            if (k >= 0)
                ++m_start[static_cast<std::size_t>(k) + 1];
        for (std::size_t i = 1; i < m_start.size(); ++i)
            m_start[i] += m_start[i - 1];
        m_rows.resize(m_start.empty() ? 0 : static_cast<std::size_t>(m_start.back()));
        std::vector<int> next(m_start.begin(), m_start.end());
        int row = 0;
        for (int k : nodeKeys) {
            if (k >= 0)
                m_rows[static_cast<std::size_t>(next[static_cast<std::size_t>(k)]++)] = row;
            ++row;
        }
    }

    template <typename F>
    void forEach(int node, F&& f) const
    {
        if (node < 0 || static_cast<std::size_t>(node) + 1 >= m_start.size())
            return;
        for (int i = m_start[static_cast<std::size_t>(node)];
             i < m_start[static_cast<std::size_t>(node) + 1]; ++i)
            f(m_rows[static_cast<std::size_t>(i)]);
    }

private:
    std::vector<int> m_start;
    std::vector<int> m_rows;
};

struct RuntimeIndex
{
    explicit RuntimeIndex(const bvxsg::SCSceneRT& rt)
        : mesh(rt.mesh.rowKeys1), polyline(rt.polyline.rowKeys1), text(rt.text.rowKeys1)
    {
    }
    RowsByNode mesh, polyline, text;
};

template <typename Record>
void placeRows(Record& record, const RowsByNode& index, int node, const Matrix& m)
{
    index.forEach(node, [&](int row) {
        if (!keys::inside(record.rows, row))
            return;
        (record.rows.begin() + row)->first = m;
        if (keys::inside(record.rowFlags, row))
            record.rowFlags.setValue(
                row, static_cast<unsigned char>(record.rowFlags.getValue(row) | 0x01u));
    });
}

// Places the rows of every node of the subtree of node under its world matrix, children before
// their parent.
class RowPlacer : public Traverser
{
public:
    RowPlacer(bvxsg::SCSceneRT& rt, const RuntimeIndex& index) : m_rt(rt), m_index(index) {}
    bool useWorldTransf() override { return true; }
    void post(const int& node, const Matrix& m) override
    {
        placeRows(m_rt.mesh, m_index.mesh, node, m);
        placeRows(m_rt.polyline, m_index.polyline, node, m);
        placeRows(m_rt.text, m_index.text, node, m);
    }

private:
    bvxsg::SCSceneRT& m_rt;
    const RuntimeIndex& m_index;
};

void recalculate(int node, const Matrix& parent, const bvxsg::Hierarchy& tree,
                 const bvxsg::Container<int, int>& nodeTransform, const Transforms& transforms,
                 bvxsg::SCSceneRT& rt, const RuntimeIndex& index)
{
    RowPlacer placer(rt, index);
    NodeUtils::traverse(tree, transforms, nodeTransform, node, parent, bvxsg::borrowed<Traverser>(placer));
}

Transforms& transformsOf(const std::shared_ptr<bvxsg::SCScene>& scene,
                         const std::shared_ptr<bvxsg::SCSceneRes>& res)
{
    return scene ? scene->transforms : res->transforms;
}

// The product of the set transforms from the root down to node's parent, or the identity.
Matrix parentPlacement(int node, const bvxsg::Hierarchy& tree,
                       const bvxsg::Container<int, int>& nodeTransform,
                       const Transforms& transforms, const bvxsg::SCInfo& info)
{
    Matrix placement = bvxmath::MatrixUtils::createIdentity();
    ParentNodeTransfFinder finder(transforms, nodeTransform, node, placement, false);
    NodeUtils::visit(tree, info.rootNode, bvxsg::borrowed<Visitor>(finder));
    return placement;
}

// The parent placements under the home transforms of many nodes in one walk from the root,
// each as parentPlacement answers it: taken where the walk first meets the node, the identity
// for a node the walk does not reach.
class HomeParentPlacements : public Traverser
{
public:
    explicit HomeParentPlacements(const bvxsg::Set<int>& nodes)
        : m_wanted(nodes.begin(), nodes.end())
    {
    }

    bool useWorldTransf() override { return true; }

    void pre(const int& key, const Matrix& world) override
    {
        if (m_wanted.count(key))
            m_found.emplace(key, m_worlds.empty() ? bvxmath::MatrixUtils::createIdentity()
                                                  : m_worlds.back());
        m_worlds.push_back(world);
    }

    void post(const int&, const Matrix&) override { m_worlds.pop_back(); }

    Matrix of(int node) const
    {
        const auto it = m_found.find(node);
        return it != m_found.end() ? it->second : bvxmath::MatrixUtils::createIdentity();
    }

private:
    std::unordered_set<int> m_wanted;
    std::unordered_map<int, Matrix> m_found;   // emplace keeps the first placement met
    std::vector<Matrix> m_worlds;              // world matrices of the keys above the walk
};

// The transform key of node when both transform columns hold it, else -1: a node without a
// transform has nothing to move or restore.
int movableKey(int node, const bvxsg::Container<int, int>& nodeTransform,
               const Transforms& transforms, const Transforms& home)
{
    const int t = keys::valueOr(nodeTransform, node);
    return keys::inside(transforms, t) && keys::inside(home, t) ? t : -1;
}

// Puts node back to its home transform and recomputes its rows under parent, the placement
// of its parent (under the home transforms when every node goes home, the current ones when
// only this node does, so that it stays attached to an ancestor that is still moved).
void restore(int node, const Matrix& parent, const bvxsg::Hierarchy& tree,
             const bvxsg::Container<int, int>& nodeTransform, Transforms& transforms,
             const Transforms& home, bvxsg::SCSceneRT& rt, const RuntimeIndex& index)
{
    const int t = movableKey(node, nodeTransform, transforms, home);
    if (t < 0)
        return;
    transforms.setValue(t, home.getValue(t));
    recalculate(node, parent, tree, nodeTransform, transforms, rt, index);
}

} // namespace

void MovementUtils::copyTransf(Transforms& source, Transforms& destination)
{
    if (destination.empty()) {
        destination = source;
        return;
    }
    for (int i = destination.size(); i < source.size(); ++i)
        destination.insert(source.getValue(i));
}

void MovementUtils::recalculateRuntimeTransf(const int& node, const Matrix& parent,
                                             const bvxsg::Hierarchy& tree,
                                             const bvxsg::Container<int, int>& nodeTransform,
                                             const std::shared_ptr<bvxsg::SCScene>& scene,
                                             const std::shared_ptr<bvxsg::SCSceneRes>& res,
                                             const std::shared_ptr<bvxsg::SCSceneRT>& runtime)
{
    const RuntimeIndex index(*runtime);
    recalculate(node, parent, tree, nodeTransform, transformsOf(scene, res), *runtime, index);
}

void MovementUtils::setLocalTransform(const int& node, const Matrix& local,
                                      const bvxsg::Hierarchy& tree,
                                      const bvxsg::Container<int, int>& nodeTransform,
                                      const std::shared_ptr<bvxsg::SCScene>& scene,
                                      const std::shared_ptr<bvxsg::SCSceneRes>& res,
                                      const std::shared_ptr<bvxsg::SCSceneRT>& runtime,
                                      const std::shared_ptr<bvxsg::SCInfo>& info,
                                      const std::shared_ptr<bvxsg::SCAnimation>& animation)
{
    Transforms& transforms = transformsOf(scene, res);
    Transforms& home = animation->homeTransforms;
    if (!keys::inside(transforms, keys::valueOr(nodeTransform, node)))
        return;
    copyTransf(transforms, home);
    const int t = movableKey(node, nodeTransform, transforms, home);
    if (t < 0)
        return;
    animation->movedNodes.insert(node);

    bvxsg::Transform moved = home.getValue(t);
    if (moved.isSet) {
        moved.matrix = bvxmath::MatrixUtils::multiply(moved.matrix, local);
    } else {
        moved.matrix = local;
        moved.isSet = true;
    }
    transforms.setValue(t, moved);

    const Matrix parent = parentPlacement(node, tree, nodeTransform, transforms, *info);
    recalculateRuntimeTransf(node, parent, tree, nodeTransform, scene, res, runtime);
}

void MovementUtils::setEntityHomeTransform(const int& node, const bvxsg::Hierarchy& tree,
                                           const bvxsg::Container<int, int>& nodeTransform,
                                           const std::shared_ptr<bvxsg::SCScene>& scene,
                                           const std::shared_ptr<bvxsg::SCSceneRes>& res,
                                           const std::shared_ptr<bvxsg::SCSceneRT>& runtime,
                                           const std::shared_ptr<bvxsg::SCInfo>& info,
                                           const std::shared_ptr<bvxsg::SCAnimation>& animation)
{
    const Transforms& home = animation->homeTransforms;
    if (home.empty())
        return;
    const RuntimeIndex index(*runtime);
    Transforms& transforms = transformsOf(scene, res);
    if (movableKey(node, nodeTransform, transforms, home) < 0)
        return;
    const Matrix parent = parentPlacement(node, tree, nodeTransform, transforms, *info);
    restore(node, parent, tree, nodeTransform, transforms, home, *runtime, index);
}

void MovementUtils::resetTransform(const bvxsg::Hierarchy& tree,
                                   const bvxsg::Container<int, int>& nodeTransform,
                                   const std::shared_ptr<bvxsg::SCScene>& scene,
                                   const std::shared_ptr<bvxsg::SCSceneRes>& res,
                                   const std::shared_ptr<bvxsg::SCSceneRT>& runtime,
                                   const std::shared_ptr<bvxsg::SCInfo>& info,
                                   const std::shared_ptr<bvxsg::SCAnimation>& animation)
{
    const Transforms& home = animation->homeTransforms;
    if (animation->movedNodes.empty())
        return;
    // The rows keep their nodes while they move: one index serves every restored node. The
    // parent placements come from the home transforms alone, which the restores do not change:
    // one walk finds them all.
    const RuntimeIndex index(*runtime);
    HomeParentPlacements placements(animation->movedNodes);
    NodeUtils::traverse(tree, home, nodeTransform, info->rootNode, bvxmath::MatrixUtils::createIdentity(),
                        bvxsg::borrowed<Traverser>(placements));
    for (int node : animation->movedNodes)
        restore(node, placements.of(node), tree, nodeTransform, transformsOf(scene, res), home,
                *runtime, index);
}

} // namespace bvxsgutils
