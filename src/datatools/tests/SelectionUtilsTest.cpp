#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/Hierarchy.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "datatools/SelectionUtils.h"
#include "math/MatrixUtils.h"

using bvxsgutils::SelectionUtils;

namespace {

std::vector<int> list(const bvxsg::Container<int, int>& c)
{
    return std::vector<int>(c.begin(), c.end());
}

// Rows of a record with node, PMI and third (face or edge) keys; returns the row.
template <typename Record>
int addRow(Record& r, int node, int pmi, int third = -1, int fourth = -1,
           unsigned char flags = 0)
{
    const int i = r.rows.insert(bvxsg::RuntimeRow(bvxmath::MatrixUtils::createIdentity(), 0));
    r.rowKeys1.insert(node);
    r.rowKeys2.insert(pmi);
    r.rowKeys3.insert(third);
    r.rowKeys4.insert(fourth);
    r.rowFlags.insert(flags);
    if (node >= 0 && pmi < 0)
        r.nodeRows.addChild(node, i);
    return i;
}

void addTextRow(bvxsg::TextRT& r, int node, int pmi)
{
    r.rows.insert(bvxsg::RuntimeRow(bvxmath::MatrixUtils::createIdentity(), 0));
    r.rowKeys1.insert(node);
    r.rowKeys2.insert(pmi);
    r.rowFlags.insert(0);
}

template <typename Record>
std::vector<int> separated(const Record& r)
{
    std::vector<int> rows;
    for (int i = 0; i < r.rowFlags.size(); ++i)
        if (r.rowFlags.getValue(i) & 0x10)
            rows.push_back(i);
    return rows;
}

class Selection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rt = std::make_shared<bvxsg::SCSceneRT>();
        pmi = std::make_shared<bvxsg::SCPmi>();
        tree.addChild(0, 1);
        tree.addChild(1, 2);
    }

    std::shared_ptr<bvxsg::SCSceneRT> rt;
    std::shared_ptr<bvxsg::SCPmi> pmi;
    bvxsg::Hierarchy tree;
};

} // namespace

TEST_F(Selection, MergeAndEmptyMaskClearOnlyTheSeparatedBit)
{
    SelectionUtils::merge(rt);
    EXPECT_FALSE(rt->mesh.rtFlag || rt->polyline.rtFlag || rt->text.rtFlag);

    addRow(rt->mesh, 0, -1, -1, -1, 0x13);
    addRow(rt->polyline, 0, -1, -1, -1, 0x1F);
    rt->mesh.rtFlag = rt->polyline.rtFlag = true;
    rt->selection.meshRows.insert(0);
    SelectionUtils::seperate(tree, pmi, rt, 0, true);
    EXPECT_EQ(rt->mesh.rowFlags.getValue(0), 0x03);
    EXPECT_EQ(rt->polyline.rowFlags.getValue(0), 0x0F);
    EXPECT_FALSE(rt->mesh.rtFlag || rt->polyline.rtFlag);
    EXPECT_EQ(list(rt->selection.meshRows), std::vector<int>{0});
}

TEST_F(Selection, NodesBringTheirSubtreeAndEdgePolylines)
{
    addRow(rt->mesh, 0, -1);        // 0: the parent's, not selected
    addRow(rt->mesh, 1, -1);        // 1
    addRow(rt->mesh, 2, -1);        // 2
    addRow(rt->polyline, 2, -1, 5);   // 0: draws edge 5
    addRow(rt->polyline, 2, -1, -1);  // 1: a free polyline
    rt->selection.nodes.insert(1);
    SelectionUtils::seperate(tree, pmi, rt, SelectionUtils::NODES, true);
    EXPECT_EQ(separated(rt->mesh), (std::vector<int>{1, 2}));
    EXPECT_EQ(separated(rt->polyline), std::vector<int>{0});
    EXPECT_EQ(list(rt->selection.meshRows), (std::vector<int>{1, 2}));
    EXPECT_TRUE(rt->mesh.rtFlag && rt->polyline.rtFlag);
    EXPECT_FALSE(rt->text.rtFlag);

    rt->selection.clear();
    rt->selection.nodes.insert(1);
    SelectionUtils::seperate(tree, pmi, rt, SelectionUtils::NODES, false);
    EXPECT_EQ(separated(rt->mesh), std::vector<int>{1});
    EXPECT_TRUE(separated(rt->polyline).empty());
    EXPECT_FALSE(rt->polyline.rtFlag);
}

TEST_F(Selection, FacesAndEdgesMarkTheirFirstRow)
{
    addRow(rt->mesh, 0, -1, 4);      // 0: face 4
    addRow(rt->mesh, 0, -1, 4);      // 1: face 4 again
    addRow(rt->mesh, 0, -1, 3, 6);   // 2: face 3, surface 6
    addRow(rt->polyline, 0, -1, 8, 9);
    rt->selection.faces.insert(4);
    rt->selection.faces.insert(7);   // carried by no row
    rt->selection.surfaces.insert(6);
    rt->selection.curves.insert(9);
    SelectionUtils::seperate(tree, pmi, rt,
                             SelectionUtils::FACES | SelectionUtils::SURFACES |
                                 SelectionUtils::CURVES,
                             false);
    EXPECT_EQ(list(rt->selection.meshRows), (std::vector<int>{0, 2}));
    EXPECT_EQ(separated(rt->mesh), (std::vector<int>{0, 2}));
    EXPECT_EQ(list(rt->selection.polylineRows), std::vector<int>{0});
}

// PMI 0 and PMI 1 link to each other; PMI 1 is drawn by meshes only. The walk over the
// selected PMI ends, and every PMI reachable through links is walked once.
TEST_F(Selection, CyclicPmiLinksEnd)
{
    const int line0 = addRow(rt->polyline, 0, 0);
    const int meshA = addRow(rt->mesh, 0, 1);
    const int meshB = addRow(rt->mesh, 0, 1);
    addTextRow(rt->text, 0, 0);
    pmi->pmiLinks.addChild(0, 1);
    pmi->pmiLinks.addChild(1, 0);
    pmi->pmiLinks.addChild(1, 1);   // a link to itself
    rt->selection.pmis.insert(0);
    SelectionUtils::seperate(tree, pmi, rt, SelectionUtils::PMIS, false);

    EXPECT_EQ(list(rt->selection.pmis), (std::vector<int>{0, 1}));
    // The linked PMI's first mesh row at once, then all its rows when the walk reaches it,
    // then its first row again through its link to itself (pairs are not deduplicated).
    EXPECT_EQ(list(rt->selection.meshRows), (std::vector<int>{meshA, meshA, meshB, meshA}));
    EXPECT_EQ(separated(rt->mesh), (std::vector<int>{meshA, meshB}));
    EXPECT_EQ(separated(rt->polyline), std::vector<int>{line0});
    EXPECT_EQ(separated(rt->text), std::vector<int>{0});
    EXPECT_TRUE(rt->text.rtFlag);
}

TEST_F(Selection, PmiFacesAndEdgesWithTheirMasks)
{
    addRow(rt->mesh, 0, -1, 4);       // 0: face 4
    addRow(rt->polyline, 0, -1, 8);   // 0: edge 8
    addRow(rt->polyline, 0, 2);       // 1: draws PMI 2
    pmi->pmiFaces.addChild(2, 4);
    pmi->pmiFaces.addChild(2, 5);     // no row
    pmi->pmiEdges.addChild(2, 8);
    rt->selection.pmis.insert(2);
    SelectionUtils::seperate(tree, pmi, rt,
                             SelectionUtils::PMIS | SelectionUtils::FACES | SelectionUtils::EDGES,
                             false);
    EXPECT_EQ(list(rt->selection.faces), std::vector<int>{4});
    EXPECT_EQ(list(rt->selection.edges), std::vector<int>{8});
    EXPECT_EQ(separated(rt->mesh), std::vector<int>{0});
    EXPECT_EQ(separated(rt->polyline), (std::vector<int>{0, 1}));
}

TEST_F(Selection, FromPickedRows)
{
    addRow(rt->mesh, 0, 7);    // 0: draws PMI 7 of node 0
    addRow(rt->mesh, -1, 7);   // 1: PMI 7 again
    addRow(rt->mesh, 2, -1);   // 2: node 2
    addRow(rt->mesh, 2, -1);   // 3: node 2
    addRow(rt->polyline, 0, 7);
    addTextRow(rt->text, 0, 7);
    rt->selection.meshRows.insert(0);
    SelectionUtils::seperate(pmi, rt, SelectionUtils::PMIS);
    EXPECT_EQ(list(rt->selection.pmis), std::vector<int>{7});
    EXPECT_EQ(list(rt->selection.meshRows), (std::vector<int>{0, 1}));
    EXPECT_EQ(list(rt->selection.polylineRows), std::vector<int>{0});
    EXPECT_EQ(list(rt->selection.textRows), std::vector<int>{0});
    EXPECT_EQ(separated(rt->polyline), std::vector<int>{0});
    EXPECT_TRUE(rt->mesh.rtFlag && rt->polyline.rtFlag && rt->text.rtFlag);

    // With nodes alone a picked node row brings its node's rows, once per node; picked
    // polyline and text rows that no mask bit claims leave their lists.
    rt->selection.clear();
    SelectionUtils::merge(rt);
    rt->selection.meshRows.insert(3);
    rt->selection.meshRows.insert(2);
    rt->selection.polylineRows.insert(0);
    rt->selection.textRows.insert(0);
    SelectionUtils::seperate(pmi, rt, SelectionUtils::NODES);
    EXPECT_EQ(list(rt->selection.nodes), std::vector<int>{2});
    EXPECT_EQ(list(rt->selection.meshRows), (std::vector<int>{2, 3}));
    EXPECT_TRUE(rt->selection.polylineRows.empty());
    EXPECT_TRUE(rt->selection.textRows.empty());
    EXPECT_FALSE(rt->polyline.rtFlag);

    // A part's edge line (a polyline row of a node, no PMI) picked alone selects its part.
    addRow(rt->polyline, 2, -1); // 1: an edge line of node 2
    rt->selection.clear();
    SelectionUtils::merge(rt);
    rt->selection.polylineRows.insert(1);
    SelectionUtils::seperate(pmi, rt, SelectionUtils::NODES);
    EXPECT_EQ(list(rt->selection.nodes), std::vector<int>{2});
    EXPECT_EQ(list(rt->selection.meshRows), (std::vector<int>{2, 3}));
}
