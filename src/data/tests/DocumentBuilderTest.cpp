// The shared test document must be consistent in both geometry forms: later layers rely on it.
#include "data/EntityType.h"
#include "data/IndexInfo.h"
#include "data/Mesh.h"
#include "data/PMIRecords.h"
#include "data/Polyline.h"
#include "data/SCAttributes.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "data/VertexInfo.h"
#include "testsupport/StandardAssembly.h"

#include <gtest/gtest.h>

#include <stdexcept>

using bvxtest::GeometryForm;

class StandardAssemblyTest : public ::testing::TestWithParam<GeometryForm>
{
protected:
    void SetUp() override { doc = bvxtest::buildStandardAssembly(GetParam(), k); }
    bvxtest::StandardKeys k;
    bvxtest::TestDocument doc;
};

TEST_P(StandardAssemblyTest, TreeTransformsAndTopology)
{
    const bvxsg::SCSceneTopo& topo = *doc.topo;
    EXPECT_EQ(doc.info->rootNode, k.root);
    EXPECT_EQ(topo.nodes.size(), 6);
    EXPECT_EQ(topo.nodeTree.getValue(k.root), (std::vector<int>{k.subA, k.subB}));
    EXPECT_EQ(topo.nodeTree.getValue(k.subA), (std::vector<int>{k.partA1, k.partA2}));
    EXPECT_STREQ(topo.nodes.getValue(k.partB1).name(), L"PartB1");

    EXPECT_EQ(topo.nodeTransform.getValue(k.root), -1);
    EXPECT_EQ(topo.nodeTransform.getValue(k.partA2), -1);
    const auto& transforms = doc.scene ? doc.scene->transforms : doc.res->transforms;
    EXPECT_TRUE(transforms.getValue(topo.nodeTransform.getValue(k.subA)).isSet);
    EXPECT_EQ(transforms.getValue(k.transformSubA).matrix[12], 10.0f);
    EXPECT_FALSE(transforms.getValue(topo.nodeTransform.getValue(k.subB)).isSet);

    EXPECT_EQ(topo.nodeFaces.getValue(k.partA1), std::vector<int>{k.faceA1});
    EXPECT_EQ(topo.faceEdges.getValue(k.faceA1), (std::vector<int>{k.edgeA1a, k.edgeA1b}));
    EXPECT_EQ(topo.faceMeshes.getValue(k.faceA1), std::vector<int>{k.meshA1});
    EXPECT_EQ(topo.edgePolylines.getValue(k.edgeA1b), std::vector<int>{k.edgeLineB});
    EXPECT_EQ(topo.faceMaterial.getValue(k.faceA2), k.blue);
    EXPECT_TRUE(topo.nodeFaces.getValue(k.partB1).empty());
    EXPECT_EQ(topo.nodeMeshes.getValue(k.partB1), std::vector<int>{k.meshB1});

    // resize ran: every per-node column covers every node.
    for (const bvxsg::Container<int, int>* c : {&topo.nodeMaterial, &topo.nodeTexture, &topo.nodeBox})
        EXPECT_EQ(c->size(), 6);
    EXPECT_EQ(topo.nodeShown.size(), 6);
    EXPECT_EQ(doc.rt->visibility.nodeVisible.size(), 6u);
    EXPECT_EQ(doc.rt->visibility.faceVisible.size(), 2u);
    EXPECT_EQ(doc.rt->visibility.pmiVisible.size(), 1u);
}

TEST_P(StandardAssemblyTest, GeometryOfTheChosenForm)
{
    if (GetParam() == GeometryForm::Records) {
        ASSERT_TRUE(doc.scene);
        EXPECT_FALSE(doc.res);
        EXPECT_FALSE(doc.schema(bvxsg::SID_SCENE_RES));
        EXPECT_EQ(doc.scene->meshes.size(), 3);
        EXPECT_EQ(doc.scene->meshes.getValue(k.meshA1)->vertices.size(), 4u);
        EXPECT_EQ(doc.scene->meshMaterial.getValue(k.meshA2), k.blue);
        EXPECT_EQ(doc.scene->polylines.getValue(k.freeLine)->starts, (std::vector<int>{0, 3}));
        EXPECT_EQ(doc.scene->polylines.size(), 4);
        EXPECT_EQ(doc.scene->textFont.getValue(k.text), 0);
        EXPECT_EQ(doc.scene->meshMaterials.getValue(k.blue).diffuse[3], 0.5f);
        return;
    }
    ASSERT_TRUE(doc.res);
    EXPECT_FALSE(doc.scene);
    const bvxsg::SCSceneRes& res = *doc.res;
    ASSERT_EQ(res.vertexBuffers.size(), 1);
    ASSERT_EQ(res.indexBuffers.size(), 1);
    const bvxsg::VertexInfo& vb = *res.vertexBuffers.getValue(0);
    const bvxsg::IndexInfo& ib = *res.indexBuffers.getValue(0);
    EXPECT_EQ(res.meshPrimitives.getValue(k.meshA1).mode, 4);
    EXPECT_EQ(res.meshPrimitives.getValue(k.meshA1).count, 6);
    EXPECT_EQ(res.meshPrimitives.getValue(k.meshA2).mode, 5);
    EXPECT_EQ(res.polylinePrimitives.getValue(k.edgeLineA).mode, 3);
    EXPECT_EQ(res.pointPrimitives.getValue(k.point).mode, 0);
    EXPECT_EQ(res.meshIndexBuffer.getValue(k.meshB1), 0);
    EXPECT_EQ(res.indexBufferVertices.getValue(0), 0);
    // Every primitive's range lies inside the index buffer and names existing vertices.
    for (const auto* column : {&res.meshPrimitives, &res.polylinePrimitives, &res.pointPrimitives})
        for (const bvxsg::PrimitiveInfo& p : *column) {
            ASSERT_LE(p.first + p.count, ib.count);
            for (int i = p.first; i < p.first + p.count; ++i)
                ASSERT_LT(ib.data[i], vb.count);
        }
    // Vertex layout NV: the normal of the z = 0 square is (0, 0, 1), the position follows.
    const int v = ib.data[res.meshPrimitives.getValue(k.meshA1).first + 1];
    EXPECT_EQ(vb.data[v * 6 + 2], 1.0f);
    EXPECT_EQ(vb.data[v * 6 + 3], 1.0f);
    EXPECT_EQ(res.meshMaterial.size(), 3);
    EXPECT_EQ(res.textFont.getValue(k.text), 0);
}

TEST_P(StandardAssemblyTest, PmiViewAndAttribute)
{
    const bvxsg::SCPmi& pmi = *doc.pmi;
    ASSERT_EQ(pmi.pmis.size(), 1);
    EXPECT_STREQ(pmi.pmis.getValue(k.note)->name(), L"Note");
    EXPECT_EQ(pmi.pmiNode.getValue(k.note), k.partA1);
    EXPECT_EQ(pmi.nodePmis.getValue(k.partA1), std::vector<int>{k.note});
    EXPECT_EQ(pmi.pmiFaces.getValue(k.note), std::vector<int>{k.faceA1});
    EXPECT_EQ(pmi.pmiEdges.getValue(k.note), std::vector<int>{k.edgeA1a});
    EXPECT_EQ(pmi.pmiPolylines.getValue(k.note), std::vector<int>{k.pmiLine});
    ASSERT_EQ(pmi.views.size(), 1);
    EXPECT_STREQ(pmi.views.getValue(k.view)->name(), L"View1");
    EXPECT_EQ(pmi.viewNode.getValue(k.view), k.root);
    EXPECT_EQ(pmi.viewPmis.getValue(k.view), std::vector<int>{k.note});
    EXPECT_EQ(pmi.viewNodes.getValue(k.view), (std::vector<int>{k.partA1, k.partA2}));
    EXPECT_EQ(pmi.viewSetKey.getValue(k.view), -1);

    const bvxsg::SCAttributes& a = *doc.attributes;
    EXPECT_STREQ(a.attributes.getValue(k.attribute)->key(), L"Material");
    EXPECT_STREQ(a.attributes.getValue(k.attribute)->get().get(), L"Steel");
    EXPECT_EQ(a.owners.getValue(k.partA1), std::vector<int>{k.attribute});
    EXPECT_EQ(a.flags.getValue(k.attribute), 4);
}

INSTANTIATE_TEST_SUITE_P(BothForms, StandardAssemblyTest,
                         ::testing::Values(GeometryForm::Records, GeometryForm::Buffers),
                         [](const ::testing::TestParamInfo<GeometryForm>& info) {
                             return info.param == GeometryForm::Records ? "Records" : "Buffers";
                         });

TEST(DocumentBuilder, TriangleListsNeedTheBufferForm)
{
    bvxtest::DocumentBuilder b(GeometryForm::Records);
    const int node = b.addNode(L"n");
    EXPECT_THROW(b.addTriangles(node, {bvxtest::P3(), bvxtest::P3(1, 0, 0), bvxtest::P3(0, 1, 0)}),
                 std::logic_error);
}

TEST(DocumentBuilder, KeepsBuffersThatATestAddedItself)
{
    bvxtest::DocumentBuilder b(GeometryForm::Buffers);
    bvxsg::SCSceneRes& res = *b.doc().res;
    auto own = std::make_shared<bvxsg::VertexInfo>();
    own->count = 7;
    res.vertexBuffers.insert(own);
    res.indexBuffers.insert(std::make_shared<bvxsg::IndexInfo>());
    const int node = b.addNode(L"n");
    const int mesh = b.addTriangles(node, {bvxtest::P3(), bvxtest::P3(1, 0, 0), bvxtest::P3(0, 1, 0)});
    b.build();
    b.build();   // building again writes the same buffers again
    ASSERT_EQ(res.vertexBuffers.size(), 2);
    ASSERT_EQ(res.indexBuffers.size(), 2);
    EXPECT_EQ(res.vertexBuffers.getValue(0), own);
    EXPECT_EQ(own->count, 7);
    EXPECT_EQ(res.meshIndexBuffer.getValue(mesh), 1);
    EXPECT_EQ(res.indexBufferVertices.getValue(1), 1);
    EXPECT_EQ(res.indexBufferMeshes.getValue(1), std::vector<int>{mesh});
    EXPECT_EQ(res.vertexBufferIndices.getValue(1), std::vector<int>{1});
    EXPECT_EQ(res.indexBuffers.getValue(1)->count, 3);
    EXPECT_EQ(res.vertexBuffers.getValue(1)->count, 3);
}

TEST(TestResizer, AnswersFromTheDocumentsTables)
{
    bvxtest::StandardKeys k;
    bvxtest::TestDocument doc = bvxtest::buildStandardAssembly(GeometryForm::Buffers, k);
    bvxtest::TestResizer r(doc);
    EXPECT_EQ(r.lastKey(bvxsg::ET_NODE), 5);
    EXPECT_EQ(r.lastKey(bvxsg::ET_MESH), 2);
    EXPECT_EQ(r.lastKey(bvxsg::ET_POLYLINE), 3);
    EXPECT_EQ(r.lastKey(bvxsg::ET_TEXT), 0);
    EXPECT_EQ(r.lastKey(bvxsg::ET_POINT), -1);   // points are asked of the scene table only
    EXPECT_EQ(r.lastKey(bvxsg::ET_PMI_VIEW), 0);
    EXPECT_EQ(r.lastKey(2), -1);
    EXPECT_EQ(r.lastKey(4), -1);
}
