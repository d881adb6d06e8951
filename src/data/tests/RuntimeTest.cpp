#include "data/EntityType.h"
#include "data/PMIRecords.h"
#include "data/Polyline.h"
#include "data/SCSceneRT.h"
#include "data/SCTempGraphics.h"

#include "StubResizer.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace bvxsg;

namespace {

class Accept : public IPairFunctor
{
public:
    bool apply(const int&) const override { return true; }
};

bool allEqual(const std::vector<bool>& bits, bool value)
{
    for (bool b : bits)
        if (b != value)
            return false;
    return true;
}

} // namespace

TEST(SCSceneRT, ResizeGrowsBitsWithTheirDefaults)
{
    SCSceneRT rt;
    EXPECT_EQ(rt.type(), 1);
    rt.resize(resizer({{ET_NODE, 3}, {ET_FACE, 2}, {ET_MESH, 5}, {ET_EDGE, 1}, {ET_PMI, 0},
                       {ET_CURVE, 0}, {ET_SURFACE, 1}, {ET_TOPO_VERTEX, 2}}));
    const VisibilityRT& v = rt.visibility;
    EXPECT_EQ(v.nodeVisible.size(), 4u);
    EXPECT_TRUE(allEqual(v.nodeVisible, true));
    EXPECT_EQ(v.faceVisible.size(), 3u);
    EXPECT_TRUE(allEqual(v.faceVisible, true));
    EXPECT_TRUE(v.meshVisible.empty());   // the document has faces
    EXPECT_EQ(v.edgeVisible.size(), 2u);
    EXPECT_TRUE(allEqual(v.edgeVisible, false));
    EXPECT_EQ(v.pmiVisible.size(), 1u);
    EXPECT_FALSE(v.pmiVisible[0]);
    EXPECT_EQ(v.surfaceVisible.size(), 2u);
    EXPECT_EQ(v.vertexVisible.size(), 3u);
    EXPECT_EQ(v.curveVisible.size(), 1u);
    EXPECT_EQ(rt.nodeSize.size(), 4);
    EXPECT_EQ(rt.nodeSize.getValue(3), 0.0f);
    for (const Hierarchy* h : {&rt.mesh.nodeRows, &rt.polyline.nodeRows, &rt.vertex.nodeRows,
                               &rt.text.nodeRows})
        EXPECT_EQ(h->size(), 4);

    SCSceneRT noFaces;
    noFaces.resize(resizer({{ET_MESH, 5}}));
    EXPECT_EQ(noFaces.visibility.meshVisible.size(), 6u);
    EXPECT_TRUE(allEqual(noFaces.visibility.meshVisible, true));
    EXPECT_TRUE(noFaces.visibility.faceVisible.empty());
}

TEST(SCSceneRT, GrowthNeverShrinksOrOverwrites)
{
    SCSceneRT rt;
    rt.resize(resizer({{ET_NODE, 4}}));
    rt.visibility.nodeVisible[1] = false;
    rt.resize(resizer({{ET_NODE, 2}}));
    rt.resize(resizer());
    EXPECT_EQ(rt.visibility.nodeVisible.size(), 5u);
    EXPECT_FALSE(rt.visibility.nodeVisible[1]);

    rt.visibility.clear();
    EXPECT_TRUE(rt.visibility.nodeVisible.empty());
    rt.resize(resizer({{ET_NODE, 4}}));
    EXPECT_EQ(rt.visibility.nodeVisible.size(), 5u);
    EXPECT_TRUE(allEqual(rt.visibility.nodeVisible, true));
}

TEST(SCSceneRT, CleanupEmptiesDerivedStateAndKeepsRows)
{
    SCSceneRT rt;
    rt.mesh.rows.insert(RuntimeRow());
    rt.text.rows.insert(RuntimeRow());
    rt.nodeSize.insert(2.0f);
    rt.meshRows.addChild(0, 1);
    rt.selection.nodes.insert(0);
    rt.selection.surfaces.insert(0);
    rt.transparentAppearances.insert(0);
    rt.opaqueAppearances.insert(1);
    rt.appearance.materials.insert(0);
    rt.visibility.nodeVisible.assign(5, true);
    rt.visibility.filter2.push_front(std::make_shared<Accept>());

    rt.cleanup();
    EXPECT_EQ(rt.mesh.rows.size(), 1);
    EXPECT_EQ(rt.text.rows.size(), 1);
    EXPECT_EQ(rt.nodeSize.size(), 0);
    EXPECT_EQ(rt.meshRows.size(), 0);
    EXPECT_EQ(rt.selection.nodes.size(), 0);
    EXPECT_EQ(rt.selection.surfaces.size(), 0);
    EXPECT_TRUE(rt.transparentAppearances.empty());
    EXPECT_TRUE(rt.opaqueAppearances.empty());
    EXPECT_EQ(rt.appearance.materials.size(), 0);
    EXPECT_TRUE(rt.visibility.nodeVisible.empty());
    EXPECT_EQ(rt.visibility.filter2.size(), 0);
}

TEST(RuntimeRecords, ClearAndReserve)
{
    MeshRT mesh;
    mesh.reserve(100);
    EXPECT_EQ(mesh.rows.size(), 0);
    mesh.rows.insert(RuntimeRow());
    mesh.rowFlags.insert(ROW_DRAWN | ROW_SEPARATED);
    mesh.drawOrder.insert(0);
    mesh.nodeRows.addChild(0, 0);
    mesh.rtFlag = true;
    MeshRT copy = mesh;
    mesh.clear();
    EXPECT_EQ(mesh.rows.size(), 0);
    EXPECT_EQ(mesh.rowFlags.size(), 0);
    EXPECT_EQ(mesh.drawOrder.size(), 0);
    EXPECT_EQ(mesh.nodeRows.size(), 0);
    EXPECT_FALSE(mesh.rtFlag);
    EXPECT_TRUE(copy.rtFlag);
    EXPECT_EQ(copy.rowFlags.getValue(0), 0x12);

    TextRT text;
    text.rtFlag = true;
    text.clear();
    EXPECT_FALSE(text.rtFlag);

    try {
        PolylineRT().reserve(-1);
        FAIL() << "no length error";
    } catch (const std::length_error& e) {
        EXPECT_STREQ(e.what(), "vector<T> too long");
    }
    EXPECT_THROW(VertexRT().reserve(-5), std::length_error);
    EXPECT_THROW(TextRT().reserve(-5), std::length_error);
}

TEST(SCTempGraphics, CleanupEmptiesAllLists)
{
    SCTempGraphics temp;
    EXPECT_EQ(temp.type(), 7);
    auto measure = std::make_shared<Measure>();
    temp.texts.push_back(std::make_shared<Text3D>(L"t"));
    temp.leaders.push_back(std::make_shared<Text3DLeader>(L"l"));
    temp.polylines1.push_back(std::make_shared<Polyline>());
    temp.polylines2.push_back(std::make_shared<Polyline>());
    temp.measures.push_back(measure);
    temp.points.push_back(bvxmath::Tuple<float, 3>(1, 2, 3));
    temp.cleanup();
    EXPECT_TRUE(temp.texts.empty() && temp.leaders.empty() && temp.polylines1.empty() &&
                temp.polylines2.empty() && temp.measures.empty() && temp.points.empty());
    EXPECT_EQ(measure.use_count(), 1);
}
