#include "data/EntityType.h"
#include "data/IndexInfo.h"
#include "data/Mesh.h"
#include "data/Polyline.h"
#include "data/SCExtFile.h"
#include "data/SCInfo.h"
#include "data/SCLayer.h"
#include "data/SCScene.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/Texture.h"
#include "data/VertexInfo.h"
#include "platform/TempFiles.h"
#include "platform/TextCodec.h"

#include "StubResizer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

using namespace bvxsg;

namespace {

std::vector<int> ints(const Container<int, int>& c)
{
    return std::vector<int>(c.begin(), c.end());
}

std::vector<int> minus1(int n)
{
    return std::vector<int>(static_cast<size_t>(n), -1);
}

} // namespace

TEST(SCScene, ResizeGrowsPerKeyColumnsWithMinusOne)
{
    SCScene scene;
    EXPECT_EQ(scene.type(), 0);
    scene.resize(resizer());
    EXPECT_EQ(scene.meshMaterial.size(), 0);
    EXPECT_EQ(scene.fontTexts.size(), 0);
    EXPECT_EQ(scene.textFont.size(), 0);

    scene.meshMaterial.insert(3);
    scene.fonts.insert(Font());
    scene.fonts.insert(Font());
    scene.texts.insert(Text());
    auto r = resizer({{ET_MESH, 2}, {ET_POLYLINE, 0}});
    scene.resize(r);
    EXPECT_EQ(ints(scene.meshMaterial), (std::vector<int>{3, -1, -1}));
    EXPECT_EQ(ints(scene.meshTexture), minus1(3));
    EXPECT_EQ(ints(scene.polylineMaterial), minus1(1));
    EXPECT_EQ(scene.fontTexts.size(), 2);
    EXPECT_EQ(ints(scene.textFont), minus1(1));
    EXPECT_EQ(ints(scene.textMaterial), minus1(1));
    EXPECT_EQ(r.use_count(), 1);

    const SCScene before = scene;
    scene.resize(r);   // a second resize changes nothing
    EXPECT_EQ(ints(scene.meshMaterial), ints(before.meshMaterial));
    EXPECT_EQ(scene.fontTexts.size(), before.fontTexts.size());
}

TEST(SCScene, CleanupEmptiesSharedRecordsInPlace)
{
    SCScene scene;
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices.resize(4);
    mesh->colorVertices.resize(2);
    auto line = std::make_shared<Polyline>();
    line->points.resize(3);
    line->starts = {0, 3};
    auto texture = std::make_shared<Texture>();
    scene.meshes.insert(mesh);
    scene.polylines.insert(line);
    scene.textures.insert(texture);
    scene.meshMaterial.insert(0);
    scene.fonts.insert(Font());
    scene.fontTexts.addChild(0, 0);
    scene.texts.insert(Text());
    scene.transforms.insert(Transform());
    scene.boxes.insert(BBox());
    scene.points.insert(bvxmath::Tuple<float, 3>());

    scene.cleanup();
    EXPECT_TRUE(mesh->vertices.empty());
    EXPECT_TRUE(mesh->colorVertices.empty());
    EXPECT_TRUE(line->points.empty());
    EXPECT_TRUE(line->starts.empty());
    EXPECT_EQ(mesh.use_count(), 1);
    EXPECT_EQ(texture.use_count(), 1);
    for (int n : {scene.meshes.size(), scene.polylines.size(), scene.textures.size(),
                  scene.meshMaterial.size(), scene.fonts.size(), scene.fontTexts.size(),
                  scene.texts.size(), scene.transforms.size(), scene.boxes.size(), scene.points.size()})
        EXPECT_EQ(n, 0);
    EXPECT_EQ(scene.type(), 0);
    EXPECT_EQ(scene.meshes.insert(std::make_shared<Mesh>()), 0);   // can be filled again
}

TEST(SCSceneRes, ResizeFollowsItsOwnColumnsOnly)
{
    SCSceneRes res;
    EXPECT_EQ(res.type(), 13);
    res.vertexBuffers.insert(std::make_shared<VertexInfo>());
    res.indexBuffers.insert(std::make_shared<IndexInfo>());
    res.indexBuffers.insert(std::make_shared<IndexInfo>());
    for (int i = 0; i < 3; ++i)
        res.meshPrimitives.insert(PrimitiveInfo());
    res.polylinePrimitives.insert(PrimitiveInfo());
    res.texts.insert(Text());
    auto r = resizer({{ET_MESH, 40}});
    res.resize(r);
    EXPECT_EQ(r->calls, 0);
    EXPECT_EQ(res.vertexBufferIndices.size(), 1);
    EXPECT_EQ(ints(res.indexBufferVertices), minus1(2));
    EXPECT_EQ(res.indexBufferMeshes.size(), 2);
    EXPECT_EQ(res.indexBufferPolylines.size(), 2);
    EXPECT_EQ(res.indexBufferPoints.size(), 2);
    EXPECT_EQ(ints(res.meshMaterial), minus1(3));
    EXPECT_EQ(ints(res.meshIndexBuffer), minus1(3));
    EXPECT_EQ(ints(res.meshTexture), minus1(3));
    EXPECT_EQ(ints(res.polylineMaterial), minus1(1));
    EXPECT_EQ(ints(res.polylineIndexBuffer), minus1(1));
    EXPECT_EQ(res.pointMaterial.size(), 0);
    EXPECT_EQ(res.fontTexts.size(), 0);
    EXPECT_EQ(ints(res.textFont), minus1(1));
}

TEST(SCSceneTopo, ResizeGrowsNodeColumnsAndLeavesOthers)
{
    SCSceneTopo topo;
    EXPECT_EQ(topo.type(), 12);
    EXPECT_EQ(topo.insertNode, -1);
    EXPECT_EQ(topo.topoValue2, 0);
    topo.resize(resizer({{ET_NODE, 4}}));
    for (const Container<int, int>* c : {&topo.nodeMaterial, &topo.nodeTexture, &topo.nodeTransform,
                                         &topo.nodeBox})
        EXPECT_EQ(ints(*c), minus1(5));
    for (const Hierarchy* h :
         {&topo.nodeTree, &topo.nodeFaces, &topo.nodeEdges, &topo.nodeVertices, &topo.nodeSurfaces,
          &topo.nodeCurves, &topo.nodeMeshes, &topo.nodePolylines, &topo.nodePoints, &topo.nodeTexts})
        EXPECT_EQ(h->size(), 5);
    EXPECT_EQ(topo.nodePeers.size(), 5);
    ASSERT_EQ(topo.nodeShown.size(), 5);
    for (char shown : topo.nodeShown)
        EXPECT_EQ(shown, 1);
    EXPECT_EQ(topo.faceMaterial.size(), 0);
    EXPECT_EQ(topo.faceEdges.size(), 0);
    EXPECT_EQ(topo.edgeMaterial.size(), 0);
    EXPECT_EQ(topo.vertexNode.size(), 0);
}

TEST(SCSceneTopo, DedupListsLoseDuplicatesAndTheTreeKeepsThem)
{
    SCSceneTopo topo;
    for (int child : {3, 3, 5}) {
        topo.nodeTree.addChild(0, child);
        topo.nodeFaces.addChild(0, child);
        topo.faceNodes.addChild(0, child);
        topo.faceEdges.addChild(0, child);
        topo.surfaceMeshes.addChild(0, child);
        topo.vertexLists1.addChild(0, child);
    }
    topo.nodeShown.insert(0);   // hidden by the source
    auto r = resizer({{ET_NODE, 1}, {ET_FACE, 0}, {ET_SURFACE, 0}, {ET_TOPO_VERTEX, 2},
                      {ET_EDGE, 0}, {ET_CURVE, 3}});
    topo.resize(r);
    EXPECT_EQ(topo.nodeTree.getValue(0), (std::vector<int>{3, 3, 5}));
    EXPECT_EQ(topo.nodeFaces.getValue(0), (std::vector<int>{3, 5}));
    EXPECT_EQ(topo.faceNodes.getValue(0), (std::vector<int>{3, 3, 5}));
    EXPECT_EQ(topo.faceEdges.getValue(0), (std::vector<int>{3, 5}));
    EXPECT_EQ(topo.surfaceMeshes.getValue(0), (std::vector<int>{3, 3, 5}));
    EXPECT_EQ(topo.vertexLists1.getValue(0), (std::vector<int>{3, 5}));
    EXPECT_EQ(std::vector<char>(topo.nodeShown.begin(), topo.nodeShown.end()), (std::vector<char>{0, 1}));
    EXPECT_EQ(ints(topo.curveNode), minus1(4));
    EXPECT_EQ(ints(topo.curveMaterial), minus1(4));
    EXPECT_EQ(topo.curvePolylines.size(), 4);
    EXPECT_EQ(ints(topo.surfaceLinks1), minus1(1));
    EXPECT_EQ(ints(topo.vertexLinks2), minus1(3));
    EXPECT_EQ(topo.edgeLists2.size(), 1);

    const SCSceneTopo once = topo;
    topo.resize(r);
    EXPECT_EQ(topo.nodeTree.getValue(0), once.nodeTree.getValue(0));
    EXPECT_EQ(topo.nodeShown.size(), once.nodeShown.size());
}

// The edge columns of a mesh with many edges grow to every edge and the dedup ones lose their
// duplicates.
TEST(SCSceneTopo, EdgeListsGrowToEveryEdgeAndLoseDuplicates)
{
    SCSceneTopo topo;
    for (int e = 0; e < 3; ++e) {
        topo.edgeNodes.addChild(e, 0);
        topo.edgePolylines.addChild(e, 10 + e);
    }
    topo.edgePolylines.addChild(1, 11);
    topo.edgeNodes.addChild(1, 0);
    topo.edgeFaces.addChild(0, 7);
    topo.edgeFaces.addChild(0, 7);
    topo.resize(resizer({{ET_EDGE, 5}}));
    ASSERT_EQ(topo.edgeNodes.size(), 6);
    ASSERT_EQ(topo.edgePolylines.size(), 6);
    EXPECT_EQ(topo.edgeLists2.size(), 6);
    EXPECT_EQ(topo.edgeNodes.getValue(1), (std::vector<int>{0, 0}));
    EXPECT_EQ(topo.edgePolylines.getValue(1), (std::vector<int>{11}));
    EXPECT_TRUE(topo.edgePolylines.getValue(5).empty());
    ASSERT_EQ(topo.edgeFaces.size(), 6);
    EXPECT_EQ(topo.edgeFaces.getValue(0), (std::vector<int>{7}));
    EXPECT_TRUE(topo.edgeFaces.getValue(5).empty());
    EXPECT_EQ(ints(topo.edgeMaterial), minus1(6));
}

TEST(SCInfoAndLayer, Defaults)
{
    SCInfo info;
    EXPECT_EQ(info.type(), 8);
    EXPECT_EQ(info.units, 0);
    EXPECT_EQ(info.viewCode, -1);
    EXPECT_EQ(info.rootNode, 0);
    EXPECT_FLOAT_EQ(info.tolerance, 0.001f);
    EXPECT_STREQ(info.file(), L"");
    info.setFile(L"/models/a.step");
    SCInfo copy = info;
    info.setFile(nullptr);
    EXPECT_STREQ(info.file(), L"");
    EXPECT_STREQ(copy.file(), L"/models/a.step");
    EXPECT_EQ(sizeof(SCInfo::UNITS), 4u);

    SCLayer layer;
    EXPECT_EQ(layer.type(), 6);
    EXPECT_EQ(layer.layer, 0);
}

// ---- external files ------------------------------------------------------------------------

class SCExtFileTest : public ::testing::Test
{
protected:
    static std::wstring tempFile()
    {
        const std::string path = bvxsys::createTempFile(".stp");
        EXPECT_FALSE(path.empty());
        return bvxsys::fromUtf8(path);
    }

    static std::wstring outsideFile()
    {
        const char* scratch = std::getenv("BVX_TEST_SCRATCH");
        const std::string path = std::string(scratch ? scratch : ".") + "/home/model.stp";
        std::ofstream(path) << "solid";
        return bvxsys::fromUtf8(path);
    }

    static bool exists(const std::wstring& path)
    {
        return std::filesystem::exists(bvxsys::toUtf8(path));
    }

    static void list(SCExtFile& table, const std::wstring& path)
    {
        ExtFile f;
        f.path = path;
        table.files.insert(f);
    }
};

TEST_F(SCExtFileTest, DefaultsAndFlagOffDeletesNothing)
{
    const std::wstring file = tempFile();
    {
        SCExtFile table;
        EXPECT_EQ(table.type(), 4);
        EXPECT_FALSE(table.deleteFiles);
        EXPECT_TRUE(table.extFlag);
        EXPECT_EQ(table.extValue, 0);
        EXPECT_FALSE(table.functor);
        list(table, file);
    }
    EXPECT_TRUE(exists(file));
}

TEST_F(SCExtFileTest, DeletesOnlyOwnTemporaryFilesAndSkipsMissingOnes)
{
    const std::wstring own = tempFile();
    const std::wstring gone = tempFile();
    const std::wstring outside = outsideFile();
    std::filesystem::remove(bvxsys::toUtf8(gone));
    {
        SCExtFile table;
        table.deleteFiles = true;
        list(table, gone);
        list(table, outside);
        list(table, own);
        list(table, L"");
        // A path that climbs out of the private folder is not ours either.
        list(table, bvxsys::fromUtf8(bvxsys::privateTempDir()) + L"/../../home/model.stp");
    }
    EXPECT_FALSE(exists(own));
    EXPECT_TRUE(exists(outside));
}

TEST_F(SCExtFileTest, CopiesDeleteTheFilesOnceWhenTheLastGoes)
{
    const std::wstring file = tempFile();
    auto original = std::make_unique<SCExtFile>();
    original->deleteFiles = true;
    list(*original, file);
    SCExtFile assigned;
    {
        SCExtFile copy = *original;
        original.reset();
        EXPECT_TRUE(exists(file));   // the copy still refers to it
        assigned = copy;
    }
    EXPECT_TRUE(exists(file));
    assigned = SCExtFile();          // the last of the copies lets go
    EXPECT_FALSE(exists(file));
}
