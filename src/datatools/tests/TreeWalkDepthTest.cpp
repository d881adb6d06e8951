// Walks of node trees that a recursive walk cannot survive: chains deeper than a thread's stack
// and trees with a cycle. Each walk keeps its own stack and skips a node already on its path.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/Hierarchy.h"
#include "data/NULLDeleter.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "data/Transform.h"
#include "datatools/DataTools.h"
#include "datatools/MovementUtils.h"
#include "datatools/NodeUtils.h"
#include "datatools/ParentNodeFinder.h"
#include "datatools/Traverser.h"
#include "datatools/Visitor.h"
#include "math/MatrixUtils.h"
#include "testsupport/DocumentBuilder.h"

using bvxsgutils::DataTools;
using bvxsgutils::NodeUtils;
using bvxtest::DocumentBuilder;
using bvxtest::P3;
typedef bvxmath::Tuple<float, 16> M16;

namespace {

bvxsg::Hierarchy chain(int length)
{
    bvxsg::Hierarchy tree;
    for (int k = 0; k + 1 < length; ++k)
        tree.addChild(k, k + 1);
    return tree;
}

struct Recorder : bvxsgutils::Visitor
{
    std::string log;
    int pres = 0, posts = 0, deepestPost = -1;
    bool keepLog = true;
    bool pre(const int& k) override
    {
        ++pres;
        if (keepLog)
            log += "<" + std::to_string(k);
        return false;
    }
    bool post(const int& k) override
    {
        if (posts++ == 0)
            deepestPost = k;
        if (keepLog)
            log += ">" + std::to_string(k);
        return false;
    }
};

struct Placements : bvxsgutils::Traverser
{
    std::vector<int> order;
    std::vector<M16> matrices;
    bool useWorldTransf() override { return true; }
    void pre(const int& k, const M16& m) override
    {
        order.push_back(k);
        matrices.push_back(m);
    }
};

} // namespace

TEST(TreeWalkDepth, VisitAndTraverseWalkAChainOf100000Nodes)
{
    const int n = 100000;
    const bvxsg::Hierarchy tree = chain(n);
    Recorder r;
    r.keepLog = false;
    NodeUtils::visit(tree, 0, bvxsg::borrowed<bvxsgutils::Visitor>(r));
    EXPECT_EQ(r.pres, n);
    EXPECT_EQ(r.posts, n);
    EXPECT_EQ(r.deepestPost, n - 1); // the deepest node is left first

    // The path to the deepest node, through the finder that a recursive walk would nest.
    std::vector<int> path;
    bvxsgutils::ParentNodeFinder finder(path, n - 1, true);
    NodeUtils::visit(tree, 0, bvxsg::borrowed<bvxsgutils::Visitor>(finder));
    ASSERT_EQ(path.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(path.back(), n - 1);

    // Every node translated by 1 along x: the world matrix of node k moves k + 1.
    bvxsg::Container<int, bvxsg::Transform> transforms;
    bvxsg::Container<int, int> nodeTransform;
    bvxsg::Transform step;
    step.matrix = bvxmath::MatrixUtils::createTranslation(P3(1, 0, 0));
    step.isSet = true;
    transforms.insert(step);
    for (int k = 0; k < n; ++k)
        nodeTransform.insert(0);
    Placements p;
    NodeUtils::traverse(tree, transforms, nodeTransform, 0, bvxmath::MatrixUtils::createIdentity(),
                        bvxsg::borrowed<bvxsgutils::Traverser>(p));
    ASSERT_EQ(p.order.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(p.order.back(), n - 1);
    EXPECT_FLOAT_EQ(p.matrices.back()[12], static_cast<float>(n));
}

TEST(TreeWalkDepth, NodeOnItsOwnPathIsSkippedWithAMessage)
{
    // 0 -> (1 -> (2 -> (0, 3)), 3): the edge 2 -> 0 closes a cycle; 3 is reached twice without
    // one, and both visits stay.
    bvxsg::Hierarchy tree;
    tree.addChild(0, 1);
    tree.addChild(1, 2);
    tree.addChild(2, 0);
    tree.addChild(2, 3);
    tree.addChild(0, 3);
    tree.addChild(3, 3); // a node that is its own child
    Recorder r;
    testing::internal::CaptureStderr();
    NodeUtils::visit(tree, 0, bvxsg::borrowed<bvxsgutils::Visitor>(r));
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.log, "<0<1<2<3>3>2>1<3>3>0");
    EXPECT_NE(messages.find("node 0"), std::string::npos) << messages;
    EXPECT_NE(messages.find("node 3"), std::string::npos) << messages;

    Placements p;
    bvxsg::Container<int, bvxsg::Transform> transforms;
    bvxsg::Container<int, int> nodeTransform;
    testing::internal::CaptureStderr();
    NodeUtils::traverse(tree, transforms, nodeTransform, 1, bvxmath::MatrixUtils::createIdentity(),
                        bvxsg::borrowed<bvxsgutils::Traverser>(p));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(p.order, (std::vector<int>{1, 2, 0, 3, 3}));
}

TEST(TreeWalkDepth, PopulationAndMovementOfAChainOf40000Nodes)
{
    const int depth = 40000;
    DocumentBuilder b(bvxtest::GeometryForm::Records);
    const int root = b.addNode(L"Root");
    b.setNodeMaterial(root, b.addMaterial(1, 0, 0));
    int node = root;
    for (int i = 1; i < depth; ++i)
        node = b.addNode(L"Link", node);
    const int leaf = node;
    b.addTriangleStrip(leaf, {P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0), P3(1, 1, 0)});
    bvxtest::TestDocument d = b.build();
    DataTools::populateRuntime(d.scene, d.topo, d.pmi, d.rt, root, -1);
    ASSERT_EQ(d.rt->mesh.rows.size(), 1); // the material is inherited down the whole chain
    EXPECT_EQ(d.rt->mesh.rowKeys1.getValue(0), leaf);

    // Moving the root places the leaf's row anew, through the same depth.
    const int t = b.setTranslation(root, 5, 0, 0);
    ASSERT_GE(t, 0);
    bvxsgutils::MovementUtils::recalculateRuntimeTransf(root, bvxmath::MatrixUtils::createIdentity(),
                                                         d.topo->nodeTree, d.topo->nodeTransform,
                                                         d.scene, nullptr, d.rt);
    EXPECT_FLOAT_EQ(d.rt->mesh.rows.getValue(0).first[12], 5.0f);
}

TEST(TreeWalkDepth, PopulationOfATreeWithACycleEnds)
{
    DocumentBuilder b(bvxtest::GeometryForm::Records);
    const int root = b.addNode(L"Root");
    b.setNodeMaterial(root, b.addMaterial(1, 0, 0));
    const int part = b.addNode(L"Part", root);
    b.addTriangleStrip(part, {P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0), P3(1, 1, 0)});
    bvxtest::TestDocument d = b.build();
    d.topo->nodeTree.addChild(part, root); // a damaged file: the part contains its assembly
    testing::internal::CaptureStderr();
    DataTools::populateRuntime(d.scene, d.topo, d.pmi, d.rt, root, -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cycle"), std::string::npos);
    ASSERT_EQ(d.rt->mesh.rows.size(), 1);
    EXPECT_EQ(d.rt->mesh.rowKeys1.getValue(0), part);
}
