/*
 * Checks moving nodes and putting them back, on a five-node document. A move combines the given
 * matrix with the node's home transform, stores the result in the scene and recomputes the mesh
 * rows of the node and its descendants. The home transforms are copied aside at the first move, so
 * later moves and resets can start from them. The fixture populates the runtime rows before a test
 * begins, because the tests read their results from those rows.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/SCAnimation.h"
#include "data/SCInfo.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "data/Transform.h"
#include "datatools/DataTools.h"
#include "datatools/MovementUtils.h"
#include "math/MatrixUtils.h"
#include "math/TupleEqualTo.h"
#include "testsupport/DocumentBuilder.h"

using bvxmath::MatrixUtils;
using bvxsgutils::MovementUtils;
using bvxtest::P3;
typedef bvxmath::Tuple<float, 16> M16;

namespace {

M16 translation(float x, float y, float z)
{
    return MatrixUtils::createTranslation(P3(x, y, z));
}

// Matrices are compared with a tolerance, since the placements come from float matrix products.
const bvxmath::TupleEqualTo<float, 16> same(1e-5f);

// Root (identity) -> Parent (1, 0, 0) -> Child (0, 1, 0); Other (home flag not set) and
// Loose (no transform at all) under Root. Every node draws one mesh.
class Movement : public ::testing::Test
{
protected:
    // Builds the nodes first, then their transforms and geometry, and fills the runtime rows last
    // from the finished document.
    void SetUp() override
    {
        bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Records);
        root = b.addNode(L"Root");
        parent = b.addNode(L"Parent", root);
        child = b.addNode(L"Child", parent);
        other = b.addNode(L"Other", root);
        loose = b.addNode(L"Loose", root);
        b.setMatrix(root, MatrixUtils::createIdentity());
        b.setTranslation(parent, 1, 0, 0);
        b.setTranslation(child, 0, 1, 0);
        // Gives the node a transform entry whose isSet is false. That differs from Loose, which
        // has no entry and maps to -1.
        b.setUnsetTransform(other);
        const int red = b.addMaterial(1, 0, 0);
        // One strip per node, added in node order, lets a node's key serve as its row key too. The
        // keys must stay within 0 to 4, the size of rowOf.
        for (int n : {root, parent, child, other, loose})
            rowOf[n] = n;
        for (int n : {root, parent, child, other, loose})
            b.addTriangleStrip(n, {P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0)}, -1, red);
        d = b.build();
        d.info->rootNode = root;
        bvxsgutils::DataTools::populateRuntime(d.scene, d.topo, d.pmi, d.rt, root, -1);
        // Stops here if the row count is not five, because rowMatrix would otherwise look up rows
        // that do not match the nodes.
        ASSERT_EQ(d.rt->mesh.rows.size(), 5);
    }

    // Passes the fixture's whole document state, since a move changes the scene transforms, the
    // runtime rows and the animation record together.
    void move(int node, const M16& local)
    {
        MovementUtils::setLocalTransform(node, local, d.topo->nodeTree, d.topo->nodeTransform,
                                         d.scene, d.res, d.rt, d.info, d.animation);
    }
    // The first part of a row is its world matrix, with the ancestors' placements already applied.
    const M16& rowMatrix(int node) const { return d.rt->mesh.rows.getValue(rowOf[node]).first; }
    // Goes from node to transform key to transform. The node must have a transform, so this does
    // not work for Loose, whose key is -1.
    const bvxsg::Transform& transformOf(int node) const
    {
        return d.scene->transforms.getValue(d.topo->nodeTransform.getValue(node));
    }

    bvxtest::TestDocument d;
    int root = -1, parent = -1, child = -1, other = -1, loose = -1;
    int rowOf[5] = {};
};

} // namespace

// The same move made twice must give z = 5 and not 10, because the second starts from the home
// placement and not from the result of the first. The child's home (0, 1, 0) becomes (0, 1, 5),
// and the parent's (1, 0, 0) puts its row at (1, 1, 5).
TEST_F(Movement, MovesStartFromTheHomePlacement)
{
    move(child, translation(0, 0, 5));
    move(child, translation(0, 0, 5));
    EXPECT_TRUE(same(transformOf(child).matrix, translation(0, 1, 5)));
    EXPECT_TRUE(same(rowMatrix(child), translation(1, 1, 5)));
    EXPECT_TRUE(same(rowMatrix(parent), translation(1, 0, 0)));   // not below the moved node
    // The home copy covers the whole transform table and not just the moved node, so a transform
    // key is valid in both containers.
    EXPECT_EQ(d.animation->homeTransforms.size(), d.scene->transforms.size());
    EXPECT_TRUE(same(d.animation->homeTransforms.getValue(d.topo->nodeTransform.getValue(child))
                         .matrix,
                     translation(0, 1, 0)));
}

TEST_F(Movement, UnsetHomeTakesTheLocalMatrix)
{
    move(other, translation(3, 0, 0));
    // The move also sets the flag, otherwise the new matrix would not count as a placement.
    EXPECT_TRUE(transformOf(other).isSet);
    EXPECT_TRUE(same(transformOf(other).matrix, translation(3, 0, 0)));
    EXPECT_TRUE(same(rowMatrix(other), translation(3, 0, 0)));
}

TEST_F(Movement, ParentThenChildCompose)
{
    move(parent, translation(0, 0, 2));
    // The parent now stands at (1, 0, 2), and the child's home (0, 1, 0) under it gives (1, 1, 2).
    // The child's row follows although its own transform is unchanged.
    EXPECT_TRUE(same(rowMatrix(child), translation(1, 1, 2)));
    move(child, translation(4, 0, 0));
    // The child's local placement is now (4, 1, 0). Adding the parent's (1, 0, 2) gives (5, 1, 2),
    // so moving the child keeps the parent's move.
    EXPECT_TRUE(same(rowMatrix(child), translation(5, 1, 2)));
}

TEST_F(Movement, ResetRestoresEveryMovedNode)
{
    move(parent, translation(0, 0, 2));
    move(child, translation(4, 0, 0));
    move(other, translation(3, 0, 0));
    const std::vector<int> moved(d.animation->movedNodes.begin(), d.animation->movedNodes.end());
    EXPECT_EQ(moved, (std::vector<int>{parent, child, other}));
    MovementUtils::resetTransform(d.topo->nodeTree, d.topo->nodeTransform, d.scene, d.res, d.rt,
                                  d.info, d.animation);
    EXPECT_TRUE(same(transformOf(parent).matrix, translation(1, 0, 0)));
    EXPECT_TRUE(same(transformOf(child).matrix, translation(0, 1, 0)));
    // The reset brings back the flag as well as the matrix, so Other counts as untransformed
    // again.
    EXPECT_FALSE(transformOf(other).isSet);
    EXPECT_TRUE(same(rowMatrix(child), translation(1, 1, 0)));
    EXPECT_TRUE(same(rowMatrix(other), MatrixUtils::createIdentity()));
    // Every recomputed row carries bit 0x01, the identity included.
    EXPECT_EQ(d.rt->mesh.rowFlags.getValue(rowOf[other]) & 0x01, 0x01);
    EXPECT_EQ(d.animation->movedNodes.size(), 3);   // the record stays

    move(child, translation(0, 0, 1));   // a later move still starts from home
    EXPECT_TRUE(same(rowMatrix(child), translation(1, 1, 1)));
}

TEST_F(Movement, OneNodeBackHome)
{
    // Never moved: nothing happens.
    MovementUtils::setEntityHomeTransform(child, d.topo->nodeTree, d.topo->nodeTransform, d.scene,
                                          d.res, d.rt, d.info, d.animation);
    // The home copy is made by a move, so asking for the home placement before any move must not
    // create one.
    EXPECT_TRUE(d.animation->homeTransforms.empty());
    // Recomputed rows carry bit 0x01, so a flag of 0 shows that this row was not touched.
    EXPECT_EQ(d.rt->mesh.rowFlags.getValue(rowOf[root]), 0);

    move(child, translation(4, 0, 0));
    MovementUtils::setEntityHomeTransform(child, d.topo->nodeTree, d.topo->nodeTransform, d.scene,
                                          d.res, d.rt, d.info, d.animation);
    EXPECT_TRUE(same(transformOf(child).matrix, translation(0, 1, 0)));
    EXPECT_TRUE(same(rowMatrix(child), translation(1, 1, 0)));
    // Going home does not remove the node from the moved set, just as a full reset keeps its
    // record.
    EXPECT_EQ(d.animation->movedNodes.size(), 1);
}

// A child put back alone while its parent is still moved goes back to its home transform
// under the parent's current placement: its rows stay attached to the moved parent.
TEST_F(Movement, OneNodeBackHomeUnderAMovedParent)
{
    move(parent, translation(0, 0, 2));
    move(child, translation(4, 0, 0));
    MovementUtils::setEntityHomeTransform(child, d.topo->nodeTree, d.topo->nodeTransform, d.scene,
                                          d.res, d.rt, d.info, d.animation);
    EXPECT_TRUE(same(transformOf(child).matrix, translation(0, 1, 0)));
    // The child's own offset of 4 is gone, but z = 2 from the parent remains.
    EXPECT_TRUE(same(rowMatrix(child), translation(1, 1, 2)));
    EXPECT_TRUE(same(rowMatrix(parent), translation(1, 0, 2)));
}

// A node without a transform has no home transform to start from: it is left where it is,
// and nothing is recorded, instead of reading the home transforms at -1.
TEST_F(Movement, NodeWithoutTransformIsNotMoved)
{
    // Confirms the starting condition, since the test means nothing if the builder gave this node
    // a transform.
    ASSERT_EQ(d.topo->nodeTransform.getValue(loose), -1);
    // Taken before the move to show that no transform entry is added for the node.
    const int transforms = d.scene->transforms.size();
    move(loose, translation(9, 9, 9));
    EXPECT_TRUE(d.animation->movedNodes.empty());
    EXPECT_EQ(d.scene->transforms.size(), transforms);
    EXPECT_TRUE(same(rowMatrix(loose), MatrixUtils::createIdentity()));
    // Also among moved nodes, a reset passes over it.
    move(child, translation(1, 0, 0));
    // Inserted by hand because a move refuses to record this node. The reset must skip it and
    // still bring the child home.
    d.animation->movedNodes.insert(loose);
    MovementUtils::resetTransform(d.topo->nodeTree, d.topo->nodeTransform, d.scene, d.res, d.rt,
                                  d.info, d.animation);
    EXPECT_TRUE(same(rowMatrix(child), translation(1, 1, 0)));
}

// Home entries that exist are left alone and just the missing tail is appended. This keeps the
// first home placement intact when the copy is repeated after a move.
TEST(MovementUtils, CopyTransfNeverOverwritesHome)
{
    bvxsg::Container<int, bvxsg::Transform> source, home;
    for (int i = 0; i < 5; ++i) {
        bvxsg::Transform t;
        // The index is stored as the x offset, so a copied entry shows which source key it came
        // from.
        t.matrix = translation(float(i), 0, 0);
        t.isSet = true;
        source.insert(t);
    }
    MovementUtils::copyTransf(source, home);
    EXPECT_EQ(home.size(), 5);

    bvxsg::Container<int, bvxsg::Transform> three;
    for (int i = 0; i < 3; ++i)
        three.insert(bvxsg::Transform());
    MovementUtils::copyTransf(source, three);
    // Keys 0 to 2 were there before, so the copy adds keys 3 and 4. The size has to be right
    // before key 4 is read below.
    ASSERT_EQ(three.size(), 5);
    EXPECT_FALSE(three.getValue(2).isSet);   // kept
    EXPECT_TRUE(same(three.getValue(4).matrix, translation(4, 0, 0)));
}
