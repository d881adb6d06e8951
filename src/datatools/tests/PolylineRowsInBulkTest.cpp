// The rows of long polyline lists are made on several threads; they must be the rows the
// row-at-a-time population makes, column by column, with the same write-back and the same
// sharing of world matrices.
#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "datatools/IncrementalRuntimePopulator.h"
#include "datatools/NodeUtils.h"
#include "math/MatrixUtils.h"
#include "testsupport/DocumentBuilder.h"

using bvxtest::DocumentBuilder;
using bvxtest::GeometryForm;
using bvxtest::P3;
using bvxtest::TestDocument;

namespace {

const std::vector<P3> kLine = {P3(0, 0, 0), P3(1, 0, 0)};
const std::vector<P3> kStrip = {P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0), P3(1, 1, 0)};
constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();

// The population with its bulk threshold and range length set, and the list calls open to the
// test.
class Populator : public bvxsgutils::IncrementalRuntimePopulator {
public:
    template <class Scene>
    Populator(int start, const std::shared_ptr<Scene>& scene, TestDocument& d, std::size_t from,
              std::size_t grain, const std::vector<int>& path = {}) :
        IncrementalRuntimePopulator(start, -1, scene, d.topo, d.pmi, d.rt, path)
    {
        setBulkPolylines(from, grain);
    }
    using RuntimePopulator::populatePolylineRuntime;
    void inherit(int material) { push(m_polylineMaterialStack, material); }
};

std::shared_ptr<Populator> populator(TestDocument& d, int start, std::size_t from, std::size_t grain)
{
    if (d.scene)
        return std::make_shared<Populator>(start, d.scene, d, from, grain);
    return std::make_shared<Populator>(start, d.res, d, from, grain);
}

void walk(TestDocument& d, int root, int start, std::size_t from, std::size_t grain)
{
    const auto& transforms = d.scene ? d.scene->transforms : d.res->transforms;
    bvxmath::Tuple<float, 16> identity = bvxmath::MatrixUtils::createIdentity();
    std::vector<int> path;
    if (start != root)
        path.push_back(root);                   // the cases start below the root only one level down
    const int key = start == root ? -1 : start; // -1: the whole tree, from empty rows
    auto p = d.scene ? std::make_shared<Populator>(key, d.scene, d, from, grain, path)
                     : std::make_shared<Populator>(key, d.res, d, from, grain, path);
    bvxsgutils::NodeUtils::traverse(d.topo->nodeTree, transforms, d.topo->nodeTransform, start, identity, p);
}

// Every column of the polyline rows, the polyline material column, and for every polyline and
// mesh row the first row that holds the same matrix block.
struct Snapshot {
    std::vector<int> keys, k1, k2, k3, k4, k5, order, materials;
    std::vector<unsigned char> flags;
    std::vector<std::vector<int>> nodeRows;
    std::vector<std::vector<float>> matrices;
    std::vector<int> sharing;

    bool operator==(const Snapshot& o) const
    {
        return keys == o.keys && k1 == o.k1 && k2 == o.k2 && k3 == o.k3 && k4 == o.k4 && k5 == o.k5 &&
            order == o.order && materials == o.materials && flags == o.flags && nodeRows == o.nodeRows &&
            matrices == o.matrices && sharing == o.sharing;
    }
};

template <class Column> std::vector<typename Column::value_type> all(const Column& c)
{
    return std::vector<typename Column::value_type>(c.begin(), c.end());
}

Snapshot snapshot(const TestDocument& d)
{
    const bvxsg::PolylineRT& rt = d.rt->polyline;
    Snapshot s;
    std::vector<const float*> blocks;
    for (const auto& row : rt.rows) {
        s.keys.push_back(row.second);
        s.matrices.emplace_back(row.first.data(), row.first.data() + 16);
        blocks.push_back(row.first.data());
    }
    for (const auto& row : d.rt->mesh.rows)
        blocks.push_back(row.first.data());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        std::size_t j = 0;
        while (blocks[j] != blocks[i])
            ++j;
        s.sharing.push_back(static_cast<int>(j));
    }
    s.k1 = all(rt.rowKeys1);
    s.k2 = all(rt.rowKeys2);
    s.k3 = all(rt.rowKeys3);
    s.k4 = all(rt.rowKeys4);
    s.k5 = all(rt.rowKeys5);
    s.flags = all(rt.rowFlags);
    s.order = all(rt.drawOrder);
    s.nodeRows = all(rt.nodeRows);
    s.materials = all(d.scene ? d.scene->polylineMaterial : d.res->polylineMaterial);
    return s;
}

// A part whose many edges have one polyline each (a few two), mixing an own material, the
// edge's, both and none, between a translated part with a curve and meshes before it and a
// part with a long list of its own polylines after it.
struct Model {
    TestDocument d;
    int root = -1, edged = -1, listed = -1, blue = -1;
};

Model model(GeometryForm form, bool reversedEdge)
{
    DocumentBuilder b(form);
    Model m;
    m.root = b.addNode(L"Root");
    const int blue = b.addLineMaterial(0, 0, 1);
    m.blue = blue;
    const int green = b.addLineMaterial(0, 1, 0);
    const int red = b.addMaterial(1, 0, 0);

    const int before = b.addNode(L"Before", m.root);
    b.setTranslation(before, 0, 3, 0);
    b.addTriangleStrip(before, kStrip, -1, red);
    const int curve = b.addCurve(before);

    m.edged = b.addNode(L"Edged", m.root);
    b.setTranslation(m.edged, 2, 0, 0);
    b.addTriangleStrip(m.edged, kStrip, -1, red);
    std::vector<int> twice;
    for (int i = 0; i < 61; ++i) {
        const int edge = b.addEdge(m.edged);
        if (i % 3 == 1)
            b.setEdgeMaterial(edge, blue);
        const int own = i % 5 == 2 ? green : -1;
        const int line = b.addPolyline(m.edged, kLine, edge, own);
        if (i % 7 == 3)
            b.addPolyline(m.edged, kLine, edge, i % 2 ? green : -1);
        if (i == 40)
            twice.push_back(line);
    }

    m.listed = b.addNode(L"Listed", m.root);
    for (int i = 0; i < 37; ++i)
        b.addPolyline(m.listed, kLine, -1, i % 4 == 0 ? -1 : blue);
    m.d = b.build();

    const int curveLine = b.addPolyline(before, kLine, -1, green);
    m.d = b.build();
    m.d.topo->curvePolylines.addChild(curve, curveLine);
    if (reversedEdge) {
        // An edge listing an earlier polyline again, and its own out of order.
        const int edge = m.d.topo->nodeEdges.getValue(m.edged)[50];
        std::vector<int> lines = m.d.topo->edgePolylines.getValue(edge).toVector();
        lines.insert(lines.begin(), twice.front());
        m.d.topo->edgePolylines.setValue(edge, lines);
    }
    return m;
}

struct Case {
    const char* name;
    GeometryForm form;
    bool reversedEdge;
    bool again; // then the edged part populated once more, after the others' rows
};

class PolylineRowsInBulk : public ::testing::TestWithParam<Case> { };

} // namespace

TEST_P(PolylineRowsInBulk, AreTheRowsMadeOneAtATime)
{
    const Case c = GetParam();
    for (std::size_t grain : {std::size_t(1), std::size_t(4), std::size_t(1000)}) {
        SCOPED_TRACE(grain);
        Model one = model(c.form, c.reversedEdge);
        Model bulk = model(c.form, c.reversedEdge);
        for (Model* m : {&one, &bulk}) {
            const std::size_t from = m == &one ? kNever : 2;
            walk(m->d, m->root, m->root, from, grain);
            if (c.again)
                walk(m->d, m->root, m->edged, from, grain);
        }
        const Snapshot a = snapshot(one.d), b = snapshot(bulk.d);
        ASSERT_GT(a.keys.size(), 50u);
        EXPECT_EQ(a.keys, b.keys);
        EXPECT_EQ(a.k3, b.k3);
        EXPECT_EQ(a.k5, b.k5);
        EXPECT_EQ(a.order, b.order);
        EXPECT_EQ(a.nodeRows, b.nodeRows);
        EXPECT_EQ(a.materials, b.materials);
        EXPECT_EQ(a.sharing, b.sharing);
        EXPECT_TRUE(a == b);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PolylineRowsInBulk,
                         ::testing::Values(Case{"Records", GeometryForm::Records, false, false},
                                           Case{"Buffers", GeometryForm::Buffers, false, false},
                                           Case{"PolylineTwiceAndOutOfOrder", GeometryForm::Buffers, true,
                                                false},
                                           Case{"AgainAfterOtherRows", GeometryForm::Buffers, false, true}),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// A list given straight to the population, under no node, with an inherited material or none,
// onto columns longer than the rows (their tails kept, as single appends keep them).
TEST(PolylineRowsInBulkList, NoNodeInheritedAndLongerColumnsAsOneAtATime)
{
    for (int inherited : {-1, 0}) {
        SCOPED_TRACE(inherited);
        Snapshot s[2];
        std::vector<int> written[2];
        for (int bulk = 0; bulk < 2; ++bulk) {
            Model m = model(GeometryForm::Buffers, false);
            m.d.rt->polyline.rowKeys3.resizeToFitKey(200, 7);
            m.d.rt->polyline.rowFlags.resizeToFitKey(150, 9);
            auto p = populator(m.d, m.root, bulk ? 2 : kNever, 3); // keeps the rows there
            p->inherit(inherited == 0 ? m.blue : -1);
            std::vector<int> lines = m.d.topo->nodePolylines.getValue(m.listed);
            bvxmath::Tuple<float, 16> moved = bvxmath::MatrixUtils::createIdentity();
            moved[12] = 5;
            p->populatePolylineRuntime(-1, 4, 6, -1, lines, true, moved);
            written[bulk] = snapshot(m.d).materials;
            p->populatePolylineRuntime(-1, -1, -1, 8, lines, false, moved);
            lines.push_back(lines.front() - 1); // an earlier polyline last: one row at a time
            p->populatePolylineRuntime(-1, -1, -1, 8, lines, false, moved);
            s[bulk] = snapshot(m.d);
        }
        EXPECT_EQ(s[0].k3, s[1].k3);
        EXPECT_EQ(s[0].flags, s[1].flags);
        EXPECT_EQ(s[0].k5, s[1].k5);
        EXPECT_EQ(s[0].materials, s[1].materials);
        EXPECT_EQ(written[0], written[1]);
        EXPECT_EQ(s[0].keys, s[1].keys);
        EXPECT_EQ(s[0].order, s[1].order);
        EXPECT_EQ(s[0].sharing, s[1].sharing);
        EXPECT_EQ(s[0].matrices, s[1].matrices);
        EXPECT_TRUE(s[0] == s[1]);
        EXPECT_EQ(s[0].k3.size(), 201u);
        for (const std::vector<int>& rows : s[0].nodeRows)
            EXPECT_TRUE(rows.empty());
    }
}
