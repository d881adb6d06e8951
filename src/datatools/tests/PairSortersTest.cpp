/*
 * Checks the orders in which runtime rows are sorted and the node sizes kept for culling. The
 * sorters compare row indices by looking up keys in the runtime columns, so these must be filled
 * before sorting, and the rows themselves do not move. The size updater runs as a traverser and
 * writes into a table that must already have room for the nodes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "data/BBox.h"
#include "data/SCSceneRT.h"
#include "data/Transform.h"
#include "datatools/CullingInfoUpdater.h"
#include "datatools/NodeUtils.h"
#include "datatools/PairSorters.h"
#include "math/MatrixUtils.h"

using bvxmath::MatrixUtils;
typedef bvxmath::Tuple<float, 3> P3;

TEST(PairSorters, MeshRowsOpaqueFirstThenAppearanceThenNode)
{
    auto rt = std::make_shared<bvxsg::SCSceneRT>();
    // Appearances 0..7; 2 and 5 transparent.
    for (int a = 0; a < 8; ++a)
        rt->appearance.transparent.insert(a == 2 || a == 5 ? 1 : 0);
    // rows: (appearance, node)
    const int rows[][2] = {{2, 0}, {7, 1}, {3, 9}, {3, 4}, {5, 2}, {0, 3}};
    for (const auto& r : rows) {
        rt->mesh.rowKeys5.insert(r[0]);
        rt->mesh.rowKeys1.insert(r[1]);
    }
    std::vector<int> order{0, 1, 2, 3, 4, 5};
    std::sort(order.begin(), order.end(), bvxsgutils::MeshPairSorter(rt));
    // Opaque rows come first by appearance: row 5 has 0, rows 3 and 2 share 3 and are ordered by
    // nodes 4 and 9, and row 1 has 7. The transparent rows 0 and 4 follow with appearances 2 and
    // 5, although 2 is lower than 3.
    EXPECT_EQ(order, (std::vector<int>{5, 3, 2, 1, 0, 4}));
}

TEST(PairSorters, MaterialThenNode)
{
    auto rt = std::make_shared<bvxsg::SCSceneRT>();
    const int rows[][2] = {{4, 0}, {1, 7}, {1, 2}};
    for (const auto& r : rows) {
        // The polyline material is in rowKeys5, but text and vertex rows keep theirs in rowKeys4.
        // The same data in the three tables must give the same order.
        rt->polyline.rowKeys5.insert(r[0]);
        rt->polyline.rowKeys1.insert(r[1]);
        rt->text.rowKeys4.insert(r[0]);
        rt->text.rowKeys1.insert(r[1]);
        rt->vertex.rowKeys4.insert(r[0]);
        rt->vertex.rowKeys1.insert(r[1]);
    }
    const std::vector<int> want{2, 1, 0};
    std::vector<int> a{0, 1, 2}, b{0, 1, 2}, c{0, 1, 2};
    std::sort(a.begin(), a.end(), bvxsgutils::PolylinePairSorter(rt));
    std::sort(b.begin(), b.end(), bvxsgutils::TextPairSorter(rt));
    std::sort(c.begin(), c.end(), bvxsgutils::VertexPairSorter(rt));
    EXPECT_EQ(a, want);
    EXPECT_EQ(b, want);
    EXPECT_EQ(c, want);
}

// A node's size is half the diagonal of its box after scaling. The box is 2 long in x, which gives
// 1 at scale 1 and 3 at scale 3.
TEST(CullingInfoUpdater, HalfTheWorldDiagonal)
{
    bvxsg::Container<int, bvxsg::BBox> boxes;
    bvxsg::BBox b;
    b.max = P3(2, 0, 0);
    b.valid = true;
    boxes.insert(b);
    boxes.insert(bvxsg::BBox());   // not valid
    bvxsg::Container<int, int> nodeBox;
    nodeBox.insert(0);   // node 0: box 0
    nodeBox.insert(-1);  // node 1: none
    nodeBox.insert(1);   // node 2: an empty box
    bvxsg::Hierarchy tree;
    tree.addChild(0, 1);
    tree.addChild(0, 2);
    auto rt = std::make_shared<bvxsg::SCSceneRT>();
    // Makes room for nodes 0 to 2 and marks them with 7, so a node the updater skips can be told
    // from one it wrote.
    rt->nodeSize.resizeToFitKey(2, 7.0f);
    bvxsg::Container<int, bvxsg::Transform> transforms;
    bvxsg::Container<int, int> nodeTransform;

    struct Case
    {
        float scale, size;
    } cases[] = {{1.0f, 1.0f}, {3.0f, 3.0f}};
    for (const Case& c : cases) {
        // The table is shared by both cases, so the second also shows that the size of node 0 is
        // overwritten and not kept at 1.
        auto updater = std::make_shared<bvxsgutils::CullingInfoUpdater>(boxes, nodeBox, rt);
        bvxsgutils::NodeUtils::traverse(tree, transforms, nodeTransform, 0,
                                        MatrixUtils::createScaling(P3(c.scale, c.scale, c.scale)),
                                        updater);
        EXPECT_FLOAT_EQ(rt->nodeSize.getValue(0), c.size);
        EXPECT_FLOAT_EQ(rt->nodeSize.getValue(1), 7.0f);   // no box: kept
        EXPECT_FLOAT_EQ(rt->nodeSize.getValue(2), 7.0f);   // box not valid: kept
    }
}
