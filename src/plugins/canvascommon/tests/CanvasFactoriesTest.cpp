// The factories' choices against a faked driver, the optimisers' full and incremental runs,
// and the cache renderers' handling of data they cannot read.
#include "plugins/canvascommon/CanvasFactories.h"
#include "../CacheRenderers.h"
#include "../Capabilities.h"
#include "../ListPickCanvases.h"
#include "../SceneOptimizers.h"
#include "../VboCanvas.h"
#include "ContextTest.h"
#include "ListScene.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"

#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/VertexInfo.h"
#include "framework/SCFileDataCache.h"
#include "renderer/Canvas.h"
#include "rendermodel/SCRenderLists.h"

#include <gtest/gtest.h>

using bvxtest::GeometryForm;

namespace {

class Factories : public listscene::ContextTest
{
protected:
    void TearDown() override { bvxgllist::setCapabilityProbe(nullptr); }

    static void fake(bool glsl, bool pbo, bool fbo)
    {
        bvxgllist::setCapabilityProbe([=] {
            bvxgllist::GLCapabilities c;
            c.glsl = glsl;
            c.pbo = pbo;
            c.fbo = fbo;
            return c;
        });
    }
};

template <typename T, typename P>
bool is(const std::shared_ptr<P>& p)
{
    return p && typeid(*p) == typeid(T);
}

TEST_F(Factories, AcceptOnlyTheirOwnGeometryFormWithABox)
{
    bvxgllist::VboCanvasFactory list;
    bvxgl::BandCanvasFactory band;
    const listscene::TwoQuads buffers = listscene::twoQuads(GeometryForm::Buffers);
    const listscene::TwoQuads records = listscene::twoQuads(GeometryForm::Records);
    auto bufferDoc = listscene::documentOf(buffers.td);
    auto recordDoc = listscene::documentOf(records.td);
    EXPECT_TRUE(list.canRender(bufferDoc));
    EXPECT_FALSE(list.canRender(recordDoc));
    EXPECT_TRUE(band.canRender(recordDoc));
    EXPECT_FALSE(band.canRender(bufferDoc));
    EXPECT_FALSE(list.canRender(nullptr));
    EXPECT_FALSE(band.canRender(nullptr));
    // A resource table without boxes is refused.
    buffers.td.res->boxes.clear();
    EXPECT_FALSE(list.canRender(bufferDoc));
    EXPECT_FALSE(list.createCanvas(context, nullptr));
}

TEST_F(Factories, CanvasChoiceFollowsSwitchAndDriver)
{
    const listscene::TwoQuads q = listscene::twoQuads(GeometryForm::Buffers);
    bvxgllist::VboCanvasFactory list;
    bvxgl::BandCanvasFactory band;
    struct Case { bool shader; bool glsl; bool expectShader; };
    const Case cases[] = {{false, false, false}, {false, true, false}, {true, false, false}, {true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "switch " << c.shader << " glsl " << c.glsl);
        fake(c.glsl, true, true);
        listscene::View v = listscene::makeView(q.td, context, list, kSize, kSize, c.shader);
        auto canvas = list.createCanvas(context, v.doc);
        auto print = list.createPrintCanvas(context, v.doc);
        if (c.expectShader) {
            EXPECT_TRUE(is<bvxgllist::ShaderCanvas>(canvas));
            EXPECT_TRUE(is<bvxgllist::ShaderCanvas>(print));
        } else {
            EXPECT_TRUE(is<bvxgllist::VboCanvas>(canvas));
            EXPECT_TRUE(is<bvxgllist::VboCanvas>(print));
        }
        EXPECT_TRUE(canvas->OnCreate());
        // The strip plug-in always answers the renderer's standard canvas.
        EXPECT_TRUE(is<bvxgl::Canvas>(band.createCanvas(context, v.doc)));
        EXPECT_TRUE(is<bvxgl::Canvas>(band.createPrintCanvas(context, v.doc)));
    }
    // Without a renderer table there is no switch to read.
    auto bare = std::make_shared<bvx::DocumentImpl>();
    EXPECT_TRUE(is<bvxgllist::VboCanvas>(list.createCanvas(context, bare)));
}

TEST_F(Factories, PickCanvasChoiceFollowsDriver)
{
    const listscene::TwoQuads q = listscene::twoQuads(GeometryForm::Buffers);
    bvxgllist::VboCanvasFactory list;
    listscene::View v = listscene::makeView(q.td, context, list, kSize, kSize);
    struct Case { bool pbo; bool fbo; int kind; };   // 0 pack buffer, 1 framebuffer, 2 selection
    const Case cases[] = {{true, true, 0}, {true, false, 0}, {false, true, 1}, {false, false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pbo " << c.pbo << " fbo " << c.fbo);
        fake(true, c.pbo, c.fbo);
        auto pick = list.createPickCanvas(context, v.doc);
        EXPECT_EQ(c.kind == 0, is<bvxgllist::PBOPickCanvas>(pick));
        EXPECT_EQ(c.kind == 1, is<bvxgllist::RBOPickCanvas>(pick));
        EXPECT_EQ(c.kind == 2, is<bvxgllist::PickCanvas>(pick));
    }
}

TEST_F(Factories, OptimizerStartsFromFreshTables)
{
    const listscene::TwoQuads q = listscene::twoQuads(GeometryForm::Buffers);
    bvxgllist::VboCanvasFactory list;
    listscene::View v = listscene::makeView(q.td, context, list, kSize, kSize);
    auto filledRt = v.doc->getSchema(bvxsg::SID_SCENE_RT);
    auto filledList = bvx::schema<bvxgl::SCListRenderer>(v.doc);
    ASSERT_TRUE(filledList);
    ASSERT_FALSE(filledList->triangleRenderers.empty());
    auto optimizer = list.createOptimizer(bvxgl::createFactory(), v.doc);
    ASSERT_TRUE(is<bvxgllist::ListSceneOptimizer>(optimizer));
    auto rt = bvx::schema<bvxsg::SCSceneRT>(v.doc);
    auto fresh = bvx::schema<bvxgl::SCListRenderer>(v.doc);
    ASSERT_TRUE(rt && fresh);
    EXPECT_NE(filledRt, rt);
    EXPECT_EQ(0, rt->mesh.rows.size());
    EXPECT_TRUE(fresh->triangleRenderers.empty());
    // A schema factory that makes nothing leaves both ids empty.
    bvxgl::BandCanvasFactory band;
    EXPECT_TRUE(is<bvxgl::StripSceneOptimizer>(band.createOptimizer(nullptr, v.doc)));
    EXPECT_FALSE(v.doc->getSchema(bvxsg::SID_SCENE_RT));
    EXPECT_FALSE(v.doc->getSchema(bvxsg::SID_STRIP_RENDERER));
}

TEST_F(Factories, ListOptimizerFullThenIncremental)
{
    bvxtest::DocumentBuilder b(GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    b.setBox(root, {-1, -1, -1}, {1, 1, 1});
    const int group = b.addNode(L"Group", root);
    b.setTranslation(group, 5, 0, 0);
    const int first = b.addNode(L"First", group);
    const int red = b.addMaterial(1, 0, 0);
    const int green = b.addMaterial(0, 1, 0);
    b.addTriangles(first, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, -1, green);
    b.addTriangles(root, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, -1, red);
    bvxtest::TestDocument td = b.build();
    bvxgllist::VboCanvasFactory list;
    listscene::View v = listscene::makeView(td, context, list, kSize, kSize);
    auto rt = bvx::schema<bvxsg::SCSceneRT>(v.doc);
    auto lists = bvx::schema<bvxgl::SCListRenderer>(v.doc);
    ASSERT_TRUE(rt && lists);
    ASSERT_EQ(2, rt->mesh.rows.size());
    EXPECT_EQ(td.res->meshPrimitives.size(), static_cast<int>(lists->triangleRenderers.size()));
    EXPECT_EQ(td.res->vertexBuffers.size(), static_cast<int>(lists->vertexInfoRenderers.size()));
    EXPECT_TRUE(lists->triangleCallback);
    ASSERT_EQ(2, rt->mesh.drawOrder.size());
    // Sorted by appearance: the red mesh (material added first) draws first.
    const int firstDrawn = rt->mesh.drawOrder.getValue(0);
    EXPECT_EQ(root, rt->mesh.rowKeys1.getValue(firstDrawn));
    const int rootBox = td.topo->nodeBox.getValue(root);
    ASSERT_GE(rootBox, 0);
    const bvxsg::BBox boxBefore = td.res->boxes.getValue(rootBox);

    // A second full run adds no renderers.
    const std::size_t triangles = lists->triangleRenderers.size();
    EXPECT_TRUE(v.optimizer->execute(-1));
    EXPECT_EQ(triangles, lists->triangleRenderers.size());
    EXPECT_EQ(2, rt->mesh.rows.size());

    // Insert a subtree below the translated group and run for it alone.
    const std::vector<int> orderBefore(rt->mesh.drawOrder.begin(), rt->mesh.drawOrder.end());
    bvxtest::DocumentBuilder& more = b;
    const int added = more.addNode(L"Added", group);
    more.setTranslation(added, 0, 2, 0);
    more.addTriangles(added, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, -1, red);
    EXPECT_TRUE(v.optimizer->execute(added));
    ASSERT_EQ(3, rt->mesh.rows.size());
    EXPECT_EQ(triangles + 1, lists->triangleRenderers.size());
    int newRow = -1;
    for (int r = 0; r < rt->mesh.rows.size(); ++r)
        if (rt->mesh.rowKeys1.getValue(r) == added)
            newRow = r;
    ASSERT_GE(newRow, 0);
    // The row carries its ancestors' transform (5, 0, 0) and its own (0, 2, 0).
    const auto& m = rt->mesh.rows.getValue(newRow).first;
    EXPECT_FLOAT_EQ(5.0f, m[12]);
    EXPECT_FLOAT_EQ(2.0f, m[13]);
    // The old rows keep their places in the draw order and the boxes stay as they were.
    ASSERT_GE(rt->mesh.drawOrder.size(), 2);
    EXPECT_EQ(orderBefore[0], rt->mesh.drawOrder.getValue(0));
    EXPECT_EQ(orderBefore[1], rt->mesh.drawOrder.getValue(1));
    const bvxsg::BBox boxAfter = td.res->boxes.getValue(rootBox);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(boxBefore.min[k], boxAfter.min[k]);
        EXPECT_EQ(boxBefore.max[k], boxAfter.max[k]);
    }
}

// Rows in order but for the two that meet where the check of the order splits its work: the
// lines still draw by material.
TEST_F(Factories, ListOptimizerSortsLinesOutOfOrderWhereTheCheckSplits)
{
    bvxtest::DocumentBuilder b(GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    b.setBox(root, {-1, -1, -1}, {1, 1, 1});
    const int part = b.addNode(L"Part", root);
    const int low = b.addLineMaterial(1, 0, 0);
    const int high = b.addLineMaterial(0, 1, 0);
    const int split = 1 << 16; // where the second range of neighbours starts
    for (int i = 0; i <= 2 * split; ++i)
        b.addPolyline(part, {{0, 0, 0}, {0.5f, 0.5f, 0}}, -1, i < split ? high : low);
    bvxtest::TestDocument td = b.build();
    bvxgllist::VboCanvasFactory list;
    listscene::View v = listscene::makeView(td, context, list, kSize, kSize);
    auto rt = bvx::schema<bvxsg::SCSceneRT>(v.doc);
    ASSERT_TRUE(rt);
    ASSERT_EQ(2 * split + 1, rt->polyline.drawOrder.size());
    EXPECT_EQ(low, rt->polyline.rowKeys5.getValue(rt->polyline.drawOrder.getValue(0)));
    EXPECT_EQ(split, rt->polyline.drawOrder.getValue(0));
    EXPECT_EQ(high, rt->polyline.rowKeys5.getValue(rt->polyline.drawOrder.getValue(2 * split)));
}

TEST_F(Factories, StripOptimizerFullThenIncremental)
{
    bvxtest::DocumentBuilder b(GeometryForm::Records);
    const int root = b.addNode(L"Root");
    b.setBox(root, {-1, -1, -1}, {1, 1, 1});
    const int part = b.addNode(L"Part", root);
    b.addTriangleStrip(part, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, -1, b.addMaterial(1, 0, 0));
    bvxtest::TestDocument td = b.build();
    bvxgl::BandCanvasFactory band;
    listscene::View v = listscene::makeView(td, context, band, kSize, kSize);
    auto rt = bvx::schema<bvxsg::SCSceneRT>(v.doc);
    auto strip = bvx::schema<bvxgl::SCStripRenderer>(v.doc);
    ASSERT_TRUE(rt && strip);
    EXPECT_EQ(1, rt->mesh.rows.size());
    EXPECT_EQ(1u, strip->meshRenderers.size());
    EXPECT_TRUE(v.optimizer->execute(-1));
    EXPECT_EQ(1u, strip->meshRenderers.size());
    const int added = b.addNode(L"Added", root);
    b.addTriangleStrip(added, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, -1, 0);
    EXPECT_TRUE(v.optimizer->execute(added));
    EXPECT_EQ(2, rt->mesh.rows.size());
    EXPECT_EQ(2u, strip->meshRenderers.size());
}

TEST_F(Factories, CacheRenderersNeverHoldUndefinedData)
{
    unsigned int format = 0, bytes = 0;
    const int types[] = {0, 1, 2, 3, 4, 5};
    const unsigned int formats[] = {GL_V3F, GL_N3F_V3F, GL_C4F_N3F_V3F, GL_T2F_N3F_V3F, GL_T2F_C4F_N3F_V3F, GL_V3F};
    const unsigned int sizes[] = {12, 24, 40, 32, 48, 0};
    for (int i = 0; i < 6; ++i) {
        bvxgllist::CacheVIVBORenderer::layout(types[i], format, bytes);
        EXPECT_EQ(formats[i], format);
        EXPECT_EQ(sizes[i], bytes);
    }
    // A cache without a reader cannot deliver the vertices: the buffer is zero-filled.
    auto vertices = std::make_shared<bvxsg::VertexInfo>();
    vertices->type = bvxsg::VertexInfo::CONTENT_NV;
    vertices->count = 4;
    auto cache = std::make_shared<bvx::SCFileDataCache>();
    cache->vertexInfos.resize(1);
    bvxgllist::CacheVIVBORenderer renderer(0, vertices, cache);
    EXPECT_FALSE(renderer.filled());
    glBindBuffer(GL_ARRAY_BUFFER, renderer.buffer());
    std::vector<float> back(24, 1.0f);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, 24 * sizeof(float), back.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    for (float f : back)
        EXPECT_EQ(0.0f, f);

    // The cache step appends renderers for the new infos only.
    const listscene::TwoQuads q = listscene::twoQuads(GeometryForm::Buffers);
    auto lists = std::make_shared<bvxgl::SCListRenderer>();
    auto factory = bvxgl::createRendererFactory();
    bvxgllist::optimizeCacheInfo(factory, q.td.res, lists, cache);
    const std::size_t count = lists->vertexInfoRenderers.size();
    EXPECT_EQ(static_cast<std::size_t>(q.td.res->vertexBuffers.size()), count);
    EXPECT_EQ(static_cast<std::size_t>(q.td.res->indexBuffers.size()), lists->indexInfoRenderers.size());
    q.td.res->vertexBuffers.insert(vertices);
    bvxgllist::optimizeCacheInfo(factory, q.td.res, lists, cache);
    EXPECT_EQ(count + 1, lists->vertexInfoRenderers.size());
    bvxgllist::optimizeCacheInfo(nullptr, q.td.res, lists, cache);
    EXPECT_EQ(count + 1, lists->vertexInfoRenderers.size());
}

} // namespace
