/*
 * Checks the tree walks and the finders that run on them. NodeUtils::visit calls pre and post on a
 * visitor and lets either one stop the walk, while traverse hands a matrix to each node it walks.
 * The finders are visitors that write into containers or matrices owned by the caller, so a result
 * is read after the walk has ended. Most tests share one five-node tree, and recorders turn the
 * order of calls into something that can be compared.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/Hierarchy.h"
#include "data/NULLDeleter.h"
#include "data/SCPmi.h"
#include "data/Transform.h"
#include "datatools/ChildNodeAndPMIFinder.h"
#include "datatools/ChildNodeFinder.h"
#include "datatools/NodeUtils.h"
#include "datatools/ParentNodeFinder.h"
#include "datatools/ParentNodeTransfFinder.h"
#include "datatools/Traverser.h"
#include "datatools/Visitor.h"
#include "math/MatrixUtils.h"
#include "math/TupleEqualTo.h"

using bvxmath::MatrixUtils;
using bvxsgutils::NodeUtils;
typedef bvxmath::Tuple<float, 16> M16;

namespace {

// 0 -> (1 -> (3, 4), 2)
bvxsg::Hierarchy smallTree()
{
    // Children are walked in the order they are added here, and the expected logs and paths below
    // depend on it.
    bvxsg::Hierarchy tree;
    tree.addChild(0, 1);
    tree.addChild(0, 2);
    tree.addChild(1, 3);
    tree.addChild(1, 4);
    return tree;
}

// Records the calls, optionally stopping at one of them.
struct Recorder : bvxsgutils::Visitor
{
    std::string log;
    // -100 is not a key in these trees, so by default neither call asks for a stop.
    int stopPre = -100, stopPost = -100;
    bvxsg::Hierarchy* grow = nullptr;   // children appended to key 1 in pre of 1 / of 3
    bool pre(const int& k) override
    {
        // Logged before the stop is decided, so the key that stops the walk still appears in the
        // log.
        log += "<" + std::to_string(k);
        if (grow && k == 1)
            grow->addChild(1, 7);    // appended by pre of the key itself: visited
        if (grow && k == 3)
            grow->addChild(1, 8);    // appended while the children of 1 are walked: not visited
        return k == stopPre;
    }
    bool post(const int& k) override
    {
        log += ">" + std::to_string(k);
        return k == stopPost;
    }
};

M16 translation(float x, float y, float z)
{
    return MatrixUtils::createTranslation(bvxmath::Tuple<float, 3>(x, y, z));
}

// Holds the two tables a walk needs: the transforms, and the map from node to transform key. Nodes
// that are not set count as untransformed.
struct Transforms
{
    bvxsg::Container<int, bvxsg::Transform> transforms;
    bvxsg::Container<int, int> nodeTransform;
    // node -> transform key; isSet as given
    void set(int node, const M16& m, bool isSet = true)
    {
        bvxsg::Transform t;
        t.matrix = m;
        t.isSet = isSet;
        // Inserts the transform first, because the key it returns is what the node maps to. Tests
        // may leave out nodes, as with node 2 between 1 and 3, and -1 stands for no transform.
        nodeTransform.insert(node, transforms.insert(t), -1);
    }
};

// Keeps each key with the matrix it was given. The world flag is returned to the walk and decides
// whether matrices are accumulated from the start or are the node's own.
struct MatrixRecorder : bvxsgutils::Traverser
{
    bool world = true;
    std::vector<std::pair<int, M16>> pre_;
    void pre(const int& k, const M16& m) override { pre_.push_back({k, m}); }
    bool useWorldTransf() override { return world; }
    const M16& at(int key) const
    {
        for (const auto& p : pre_)
            if (p.first == key)
                return p.second;
        // Throws for a key that was not walked, since there is no matrix to return a reference to.
        throw std::runtime_error("key not walked");
    }
};

} // namespace

TEST(NodeUtilsVisit, PreOrderWithPostAndStops)
{
    const bvxsg::Hierarchy tree = smallTree();
    struct Case
    {
        int stopPre, stopPost;
        const char* log;
    } cases[] = {
        {-100, -100, "<0<1<3>3<4>4>1<2>2>0"},
        {0, -100, "<0"},                 // nothing else, not even post of the start key
        {3, -100, "<0<1<3"},             // the stop propagates: no post for any ancestor
        {-100, 1, "<0<1<3>3<4>4>1"},     // a true post stops as well
    };
    for (const Case& c : cases) {
        Recorder r;
        r.stopPre = c.stopPre;
        r.stopPost = c.stopPost;
        // The recorder lives on the stack, so it is passed as borrowed and the pointer must not
        // delete it.
        NodeUtils::visit(tree, 0, bvxsg::borrowed<bvxsgutils::Visitor>(r));
        EXPECT_EQ(r.log, c.log) << c.stopPre << " " << c.stopPost;
    }
}

// The children of a key are read once, after its pre call. Child 7 is added during pre of 1 and is
// walked, while child 8 is added during pre of 3, when the list for 1 is already copied, and does
// not appear.
TEST(NodeUtilsVisit, ChildListIsCopiedAfterPre)
{
    bvxsg::Hierarchy tree = smallTree();
    Recorder r;
    r.grow = &tree;
    NodeUtils::visit(tree, 0, bvxsg::borrowed<bvxsgutils::Visitor>(r));
    EXPECT_EQ(r.log, "<0<1<3>3<4>4<7>7>1<2>2>0");
    // A start key outside the tree is still handed over.
    Recorder outside;
    NodeUtils::visit(tree, 42, bvxsg::borrowed<bvxsgutils::Visitor>(outside));
    EXPECT_EQ(outside.log, "<42>42");
}

TEST(NodeUtilsTraverse, WorldAndLocalMatrices)
{
    const bvxsg::Hierarchy tree = smallTree();
    Transforms t;
    t.set(0, translation(1, 0, 0));
    t.set(1, translation(0, 2, 0));
    t.set(3, translation(0, 0, 3), false);   // not set: untransformed
    // A large x offset makes it easy to see whether the start matrix went into a result.
    const M16 parent = translation(100, 0, 0);
    bvxmath::TupleEqualTo<float, 16> eq(1e-6f);

    MatrixRecorder world;
    NodeUtils::traverse(tree, t.transforms, t.nodeTransform, 0, parent,
                        bvxsg::borrowed<bvxsgutils::Traverser>(world));
    ASSERT_EQ(world.pre_.size(), 5u);
    // x is 100 from the start matrix plus 1 from node 0, and y is 2 from node 1 itself.
    EXPECT_TRUE(eq(world.at(1), translation(101, 2, 0)));
    // The transform of node 3 is not set, so its z offset of 3 is ignored and it keeps the matrix
    // of node 1.
    EXPECT_TRUE(eq(world.at(3), translation(101, 2, 0)));
    EXPECT_TRUE(eq(world.at(2), translation(101, 0, 0)));

    MatrixRecorder local;
    // In local mode neither the ancestors nor the start matrix take part, so node 1 gives just its
    // own (0, 2, 0).
    local.world = false;
    NodeUtils::traverse(tree, t.transforms, t.nodeTransform, 0, parent,
                        bvxsg::borrowed<bvxsgutils::Traverser>(local));
    EXPECT_TRUE(eq(local.at(1), translation(0, 2, 0)));
    EXPECT_TRUE(eq(local.at(2), MatrixUtils::createIdentity()));   // not the parent's matrix
    EXPECT_TRUE(eq(local.at(3), MatrixUtils::createIdentity()));
}

TEST(NodeFinders, ChildNodeFinder)
{
    const bvxsg::Hierarchy tree = smallTree();
    std::vector<int> all, below, leaf;
    // The last argument tells whether the start key itself is collected. It must be the same key
    // the walk starts from, as in the three calls below.
    bvxsgutils::ChildNodeFinder a(all, 0, true), b(below, 1, false), c(leaf, 4, false);
    NodeUtils::visit(tree, 0, bvxsg::borrowed<bvxsgutils::Visitor>(a));
    NodeUtils::visit(tree, 1, bvxsg::borrowed<bvxsgutils::Visitor>(b));
    NodeUtils::visit(tree, 4, bvxsg::borrowed<bvxsgutils::Visitor>(c));
    EXPECT_EQ(all, (std::vector<int>{0, 1, 3, 4, 2}));
    EXPECT_EQ(below, (std::vector<int>{3, 4}));
    EXPECT_TRUE(leaf.empty());
}

TEST(NodeFinders, ParentNodeFinderPaths)
{
    const bvxsg::Hierarchy tree = smallTree();
    struct Case
    {
        int target;
        bool include;
        std::vector<int> path;
    } cases[] = {
        {4, true, {0, 1, 4}}, {4, false, {0, 1}}, {0, true, {0}}, {0, false, {}},
        {9, true, {}},        // absent: path left as given
    };
    // The path runs from the root down to the target, and the flag decides whether the target ends
    // it. For the root without itself that leaves an empty path.
    for (const Case& c : cases) {
        std::vector<int> path;
        bvxsgutils::ParentNodeFinder f(path, c.target, c.include);
        NodeUtils::visit(tree, 0, bvxsg::borrowed<bvxsgutils::Visitor>(f));
        EXPECT_EQ(path, c.path) << c.target << " " << c.include;
    }
    // The 77 is there to show that a failed search does not clear what the caller passed in.
    std::vector<int> kept{77};
    bvxsgutils::ParentNodeFinder f(kept, 9, false);
    NodeUtils::visit(tree, 0, bvxsg::borrowed<bvxsgutils::Visitor>(f));
    EXPECT_EQ(kept, std::vector<int>{77});
}

TEST(NodeFinders, ParentNodeTransfFinderProducts)
{
    const bvxsg::Hierarchy tree = smallTree();
    Transforms t;
    t.set(0, translation(1, 0, 0));
    t.set(1, translation(0, 2, 0));
    t.set(4, translation(0, 0, 4));
    bvxmath::TupleEqualTo<float, 16> eq(1e-6f);

    M16 withTarget, withoutTarget;
    std::vector<int> path;
    // This form fills the path as well as the matrix, while the shorter one below gives the matrix
    // alone.
    bvxsgutils::ParentNodeTransfFinder a(t.transforms, t.nodeTransform, path, withTarget, 4, true);
    NodeUtils::visit(tree, 0, bvxsg::borrowed<bvxsgutils::Visitor>(a));
    // Each ancestor adds one axis: x from node 0, y from node 1 and z from the target, so a
    // missing factor would show as a zero.
    EXPECT_TRUE(eq(withTarget, translation(1, 2, 4)));
    EXPECT_EQ(path, (std::vector<int>{0, 1, 4}));

    bvxsgutils::ParentNodeTransfFinder b(t.transforms, t.nodeTransform, 4, withoutTarget, false);
    NodeUtils::visit(tree, 0, bvxsg::borrowed<bvxsgutils::Visitor>(b));
    EXPECT_TRUE(eq(withoutTarget, translation(1, 2, 0)));   // the target's own is not applied

    // A value the walk could not produce, so any write for the absent key 42 would be noticed.
    M16 untouched = translation(9, 9, 9);
    bvxsgutils::ParentNodeTransfFinder c(t.transforms, t.nodeTransform, 42, untouched, true);
    NodeUtils::visit(tree, 0, bvxsg::borrowed<bvxsgutils::Visitor>(c));
    EXPECT_TRUE(eq(untouched, translation(9, 9, 9)));
}

TEST(NodeFinders, ChildNodeAndPMIFinderCollectsStartPmi)
{
    const bvxsg::Hierarchy tree = smallTree();
    auto pmi = std::make_shared<bvxsg::SCPmi>();
    pmi->nodePmis.addChild(1, 5);
    pmi->nodePmis.addChild(3, 6);
    // Added a second time on purpose: the result lists 6 twice, so duplicates are not merged.
    pmi->nodePmis.addChild(3, 6);
    bvxsgutils::ChildNodeAndPMIFinder f(pmi, 1, false);
    NodeUtils::visit(tree, 1, bvxsg::borrowed<bvxsgutils::Visitor>(f));
    // The start node is left out of the nodes, but its PMI 5 is still collected.
    EXPECT_EQ(f.nodes(), (std::vector<int>{3, 4}));
    EXPECT_EQ(f.pmis(), (std::vector<int>{5, 6, 6}));
}
