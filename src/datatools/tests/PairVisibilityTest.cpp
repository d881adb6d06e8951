#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "datatools/PairHighlight.h"
#include "datatools/PairVisibility.h"
#include "datatools/RowFlagVisibility.h"
#include "datatools/VisibilityChanger.h"
#include "math/MatrixUtils.h"

namespace {

struct Always : bvxsg::IPairFunctor
{
    bool apply(const int&) const override { return true; }
};

// Keys of one row: node, PMI, face/edge, surface/curve, primitive.
struct RowKeys
{
    int node, pmi, third, fourth, primitive;
};

template <typename Record>
void addRow(Record& r, const RowKeys& k, unsigned char flags = 0)
{
    r.rows.insert(bvxsg::RuntimeRow(bvxmath::MatrixUtils::createIdentity(), k.primitive));
    r.rowKeys1.insert(k.node);
    r.rowKeys2.insert(k.pmi);
    r.rowKeys3.insert(k.third);
    r.rowKeys4.insert(k.fourth);
    r.rowFlags.insert(flags);
}

class Predicates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rt = std::make_shared<bvxsg::SCSceneRT>();
        pmi = std::make_shared<bvxsg::SCPmi>();
        topo = std::make_shared<bvxsg::SCSceneTopo>();
        auto& v = rt->visibility;
        v.nodeVisible = {true, false};
        v.pmiVisible = {true, false};
        v.faceVisible = {true, false};
        v.meshVisible = {true, false};
        v.surfaceVisible = {true, false};
        v.curveVisible = {true, false};
        v.edgeVisible = {true, false, true};
        v.vertexVisible = {true, false};
    }

    std::shared_ptr<bvxsg::SCSceneRT> rt;
    std::shared_ptr<bvxsg::SCPmi> pmi;
    std::shared_ptr<bvxsg::SCSceneTopo> topo;
};

} // namespace

TEST_F(Predicates, MeshRows)
{
    // node, pmi, face, surface, mesh
    const RowKeys rows[] = {
        {0, -1, -1, -1, 1},   // 0: no face, hidden mesh: fails the pair test
        {0, -1, 0, -1, 1},    // 1: visible face decides, whatever meshVisible says
        {0, -1, 1, -1, 0},    // 2: hidden face: fails the pair test, passes wireframe
        {1, -1, 0, -1, 0},    // 3: hidden node
        {0, 1, 0, -1, 0},     // 4: hidden PMI
        {0, -1, 0, 1, 0},     // 5: hidden surface
        {0, 0, -1, -1, 0},    // 6: PMI drawn by meshes: not in a section profile
        {5, 9, 7, 8, 6},      // 7: every key outside its bit vector passes
    };
    for (const RowKeys& r : rows)
        addRow(rt->mesh, r);
    pmi->pmiMeshes.addChild(0, 3);

    const bvxsgutils::MeshPairVisibility pair(pmi, rt);
    const bvxsgutils::MeshPickVisibility pick(pmi, rt);
    const bvxsgutils::WireframeMeshPickVisibility wire(pmi, rt);
    const bvxsgutils::ClipProfileCreator clip(pmi, rt);
    const bool expectPair[] = {false, true, false, false, false, false, true, true};
    const bool expectWire[] = {true, true, true, false, false, false, true, true};
    const bool expectClip[] = {true, true, true, false, false, true, false, true};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(pair.apply(i), expectPair[i]) << i;
        EXPECT_EQ(pick.apply(i), expectPair[i]) << i;
        EXPECT_EQ(wire.apply(i), expectWire[i]) << i;
        EXPECT_EQ(clip.apply(i), expectClip[i]) << i;
    }
}

TEST_F(Predicates, PolylineTextAndPointRows)
{
    // node, pmi, edge, curve, polyline
    const RowKeys rows[] = {
        {0, -1, -1, -1, 0},   // 0: no edge: passes
        {0, -1, 0, -1, 0},    // 1: edge 0 bounds a face and its bit is set
        {0, -1, 2, -1, 0},    // 2: edge 2 bounds no face and has no PMI: fails although set
        {0, 0, 2, -1, 0},     // 3: the same edge drawn for a PMI: its bit decides
        {0, -1, 1, -1, 0},    // 4: edge 1 with a face, bit clear
        {0, -1, -1, 1, 0},    // 5: hidden curve
    };
    for (const RowKeys& r : rows)
        addRow(rt->polyline, r);
    topo->edgeFaces.addChild(0, 4);
    topo->edgeFaces.addChild(1, 4);
    topo->edgeFaces.resizeToFitKey(2);

    const bvxsgutils::PolylinePairVisibility pair(pmi, rt, topo);
    const bvxsgutils::PolylinePickVisibility pick(pmi, rt);
    const bool expectPair[] = {true, true, false, true, false, false};
    const bool expectPick[] = {true, true, true, true, true, false};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(pair.apply(i), expectPair[i]) << i;
        EXPECT_EQ(pick.apply(i), expectPick[i]) << i;
    }

    addRow(rt->text, {0, 1, -1, -1, 0});
    addRow(rt->text, {0, 0, -1, -1, 0});
    EXPECT_FALSE(bvxsgutils::TextPairVisibility(pmi, rt).apply(0));
    EXPECT_TRUE(bvxsgutils::TextPickVisibility(pmi, rt).apply(1));

    // Point rows: rowKeys2 is the point key.
    addRow(rt->vertex, {0, 1, -1, -1, 1});
    EXPECT_FALSE(bvxsgutils::VertexPairVisibility(pmi, rt).apply(0));
    EXPECT_TRUE(bvxsgutils::VertexPickVisibility(pmi, rt).apply(0));
}

TEST_F(Predicates, FlagBytes)
{
    // appearance 0 opaque, 1 transparent
    rt->appearance.transparent.insert(0);
    rt->appearance.transparent.insert(1);
    const unsigned char flags[] = {0x02, 0x10, 0x12, 0x10, 0x00};
    const int appearance[] = {0, 0, 1, 1, 0};
    for (int i = 0; i < 5; ++i) {
        addRow(rt->mesh, {0, -1, -1, -1, 0}, flags[i]);
        rt->mesh.rowKeys5.insert(appearance[i]);
    }
    const bvxsgutils::RenderVisibility drawn(rt->mesh.rowFlags.begin());
    const bvxsgutils::SelectedMeshVisibility rest(rt);
    const bool expect[][5] = {
        {true, false, true, false, false},   // drawn
        {false, true, true, true, false},    // separated
        {false, true, false, false, false},  // separated opaque
        {false, false, true, true, false},   // separated transparent
    };
    // A further predicate that was never set accepts, as one that always does.
    for (const std::shared_ptr<bvxsg::IPairFunctor>& further :
         {std::shared_ptr<bvxsg::IPairFunctor>(std::make_shared<Always>()), std::shared_ptr<bvxsg::IPairFunctor>()}) {
        SCOPED_TRACE(further ? "set" : "unset");
        const bvxsgutils::PreSelectionVisibility separated(rt->mesh.rowFlags.begin(), further);
        const bvxsgutils::PreSelectionMeshVisibility opaque(rt, further);
        const bvxsgutils::PostSelectionMeshVisibility transparent(rt, further);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(drawn.apply(i), expect[0][i]) << i;
            EXPECT_EQ(separated.apply(i), expect[1][i]) << i;
            EXPECT_EQ(opaque.apply(i), expect[2][i]) << i;
            EXPECT_EQ(transparent.apply(i), expect[3][i]) << i;
            EXPECT_TRUE(rest.apply(i)) << i;   // the record is not separated: every row passes
        }
    }
    rt->mesh.rtFlag = true;
    EXPECT_TRUE(rest.apply(0));
    EXPECT_FALSE(rest.apply(1));
    EXPECT_TRUE(rest.apply(99));
    EXPECT_TRUE(bvxsgutils::SelectedPolylineVisibility(rt).apply(0));
    EXPECT_TRUE(bvxsgutils::SelectedTextVisibility(rt).apply(0));
}

TEST(PairHighlight, ExcludesTheListedRows)
{
    bvxsgutils::PairHighlight h;
    EXPECT_TRUE(h.apply(3));
    h.setPairs({5, 3});
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(h.apply(i), i != 3 && i != 5) << i;
    h.setPairs({});
    EXPECT_TRUE(h.apply(5));
}

TEST(VisibilityChanger, KeysOutsideAreLeftAlone)
{
    std::vector<bool> bits(3, false);
    bvxsgutils::VisibilityChanger on(bits, true);
    on(-1);
    on(3);
    on(1);
    EXPECT_EQ(bits, (std::vector<bool>{false, true, false}));
    const bvxsgutils::VisibilityChecker isOn(bits, true), isOff(bits, false);
    EXPECT_TRUE(isOn(1));
    EXPECT_TRUE(isOff(0));
    EXPECT_FALSE(isOn(-1));
    EXPECT_FALSE(isOff(3));
}
