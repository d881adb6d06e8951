// Render-data building: incremental, parallel to the scene columns, placeholders for textures
// that cannot be read; canvas upkeep; light sets; the bitmap writer.
#include "rendertools/ImageWriter.h"
#include "rendertools/RenderDataTools.h"

#include "FakeFactory.h"

#include "data/Mesh.h"
#include "data/Polyline.h"
#include "data/SCScene.h"
#include "data/SCSceneRes.h"
#include "data/Texture.h"
#include "rendermodel/ICanvas.h"
#include "rendermodel/IPickCanvas.h"
#include "rendermodel/SCRenderLists.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/SceneRenderers.h"
#include "testsupport/DocumentBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using bvxglutils::RenderDataTools;
using fakes::tag;
namespace fs = std::filesystem;

namespace {

fs::path tmp() { return fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp"); }

// A PNG of the given width (the fake factory records widths, so they tell textures apart).
std::wstring writePng(const fs::path& file, unsigned width)
{
    fs::create_directories(file.parent_path());
    std::vector<unsigned char> px(((width + 4) / 4 * 4) * 4 * 2, 200);
    EXPECT_TRUE(bvxglutils::ImageWriter().write(width, 2, px.data(), file.wstring()));
    return file.wstring();
}

std::vector<std::string> tags(const RenderDataTools::RendererList& list)
{
    std::vector<std::string> out;
    for (const auto& r : list)
        out.push_back(RenderDataTools::isMissingTexture(r) ? "missing" : tag(r) ? tag(r)->tag + std::to_string(tag(r)->key) : "null");
    return out;
}

typedef std::vector<std::string> Tags;

} // namespace

// Incremental texture building run twice, with an unreadable texture in the middle.
TEST(RenderDataTools, TexturesKeepTheirKeysAcrossRuns)
{
    const fs::path folder = tmp() / "model";
    bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Records);
    b.addNode(L"Root");
    b.addTexture(writePng(folder / "a.png", 2));
    b.addTexture((folder / "missing.png").wstring());
    b.addTexture(L"sub/c.png");                   // relative to the model's folder
    writePng(folder / "sub" / "c.png", 3);
    bvxtest::TestDocument doc = b.build();
    auto factory = std::make_shared<fakes::FakeFactory>();
    std::shared_ptr<bvxgl::IRendererFactory> f = factory;
    auto renderer = std::make_shared<bvxgl::SCRenderer>();

    RenderDataTools::optimize(f, doc.scene, renderer, folder.wstring());
    EXPECT_EQ(tags(renderer->textureRenderers), (Tags{"texture2", "missing", "texture3"}));
    RenderDataTools::optimize(f, doc.scene, renderer, folder.wstring());
    EXPECT_EQ(renderer->textureRenderers.size(), 3u);   // nothing built twice
    EXPECT_EQ(factory->textureWidths.size(), 2u);

    // A new texture after the unreadable one is built under its own key.
    auto t = std::make_shared<bvxsg::Texture>();
    t->path = writePng(folder / "d.png", 5);
    doc.scene->textures.insert(t);
    auto u = std::make_shared<bvxsg::Texture>();
    u->path = L"c.png";   // relative, but this run names no model folder: refused
    doc.scene->textures.insert(u);
    RenderDataTools::optimize(f, doc.scene, renderer);
    EXPECT_EQ(tags(renderer->textureRenderers), (Tags{"texture2", "missing", "texture3", "texture5", "missing"}));
}

TEST(RenderDataTools, TexturePathsMustBeRegularFiles)
{
    auto scene = std::make_shared<bvxsg::SCScene>();
    for (const wchar_t* path : {L"/dev/zero", L"/", L""}) {
        auto t = std::make_shared<bvxsg::Texture>();
        t->path = path;
        scene->textures.insert(t);
    }
    scene->textures.insert(nullptr);
    std::shared_ptr<bvxgl::IRendererFactory> f = std::make_shared<fakes::FakeFactory>();
    auto renderer = std::make_shared<bvxgl::SCRenderer>();
    RenderDataTools::optimize(f, scene, renderer);
    EXPECT_EQ(tags(renderer->textureRenderers), (Tags{"missing", "missing", "missing", "missing"}));
}

TEST(RenderDataTools, StripBuildIsIncrementalAndParallel)
{
    bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Records);
    const int root = b.addNode(L"Root");
    b.addTriangleStrip(root, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    b.addPolyline(root, {{0, 0, 0}, {1, 1, 1}});
    bvxtest::TestDocument doc = b.build();
    auto factory = std::make_shared<fakes::FakeFactory>();
    std::shared_ptr<bvxgl::IRendererFactory> f = factory;
    auto strip = std::make_shared<bvxgl::SCStripRenderer>();
    RenderDataTools::optimize(f, doc.scene, strip);
    RenderDataTools::optimize(f, doc.scene, strip);
    ASSERT_EQ(strip->meshRenderers.size(), 1u);
    ASSERT_EQ(strip->polylineRenderers.size(), 1u);
    EXPECT_EQ(factory->made, 2);
    doc.scene->meshes.insert(std::make_shared<bvxsg::Mesh>());
    doc.scene->meshes.insert(std::make_shared<bvxsg::Mesh>());
    RenderDataTools::optimize(f, doc.scene, strip);
    ASSERT_EQ(strip->meshRenderers.size(), 3u);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(tag(strip->meshRenderers[k])->source, doc.scene->meshes.getValue(k).get());
    // A missing factory or scene makes the builder a no-op.
    std::shared_ptr<bvxgl::IRendererFactory> none;
    std::shared_ptr<bvxsg::SCScene> noScene;
    RenderDataTools::optimize(none, doc.scene, strip);
    RenderDataTools::optimize(f, noScene, strip);
    EXPECT_EQ(strip->meshRenderers.size(), 3u);
}

TEST(RenderDataTools, ListBuildMakesCallbacksOnceAndPrimitivesByKey)
{
    bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    b.addTriangles(root, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    b.addTriangles(root, {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}});
    b.addPolyline(root, {{0, 0, 0}, {1, 1, 1}});
    b.addPoint(root, {2, 2, 2});
    bvxtest::TestDocument doc = b.build();
    auto factory = std::make_shared<fakes::FakeFactory>();
    std::shared_ptr<bvxgl::IRendererFactory> f = factory;
    auto list = std::make_shared<bvxgl::SCListRenderer>();
    RenderDataTools::optimizeInfo(f, doc.res, list);
    RenderDataTools::optimizePrimitives(f, doc.res, list);
    RenderDataTools::optimizeInfo(f, doc.res, list);
    RenderDataTools::optimizePrimitives(f, doc.res, list);
    EXPECT_EQ(list->vertexInfoRenderers.size(), static_cast<size_t>(doc.res->vertexBuffers.size()));
    EXPECT_EQ(list->indexInfoRenderers.size(), static_cast<size_t>(doc.res->indexBuffers.size()));
    EXPECT_EQ(tags(list->triangleRenderers), (Tags{"tri0", "tri1"}));
    EXPECT_EQ(list->lineRenderers.size(), static_cast<size_t>(doc.res->polylinePrimitives.size()));
    EXPECT_EQ(list->pointRenderers.size(), static_cast<size_t>(doc.res->pointPrimitives.size()));
    EXPECT_EQ(factory->callbacks, 3);
    ASSERT_TRUE(list->triangleCallback && list->lineCallback && list->pointCallback);

    // A list that already has triangle renderers but no callback does not get one.
    auto list2 = std::make_shared<bvxgl::SCListRenderer>();
    list2->triangleRenderers.push_back(nullptr);
    RenderDataTools::optimizePrimitives(f, doc.res, list2);
    EXPECT_FALSE(list2->triangleCallback);
    EXPECT_EQ(list2->triangleRenderers.size(), 2u);

    // A resource table handed over in place of the first (a copy with the next load's data)
    // gets callbacks of its own: the first ones would bind the old table's blocks.
    const auto oldTriangles = list->triangleCallback;
    const int made = factory->callbacks;
    auto handedOver = std::make_shared<bvxsg::SCSceneRes>(*doc.res);
    RenderDataTools::optimizePrimitives(f, handedOver, list);
    EXPECT_EQ(factory->callbacks, made + 3);
    EXPECT_NE(list->triangleCallback, oldTriangles);
    RenderDataTools::optimizePrimitives(f, handedOver, list);
    EXPECT_EQ(factory->callbacks, made + 3);
    // The list without a callback still gets none.
    RenderDataTools::optimizePrimitives(f, handedOver, list2);
    EXPECT_FALSE(list2->triangleCallback);
}

TEST(RenderDataTools, TextsWithoutAFontStayParallel)
{
    bvxsg::Container<int, bvxsg::Text> texts;
    texts.insert(bvxsg::Text());
    texts.insert(bvxsg::Text());
    bvxsg::Container<int, int> textFonts;
    textFonts.insert(7);   // names no font
    textFonts.insert(-1);
    RenderDataTools::RendererList out;
    RenderDataTools::optimizeTexts(nullptr, {}, texts, textFonts, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_FALSE(out[0]);
    EXPECT_FALSE(out[1]);
}

namespace {

class FakeCanvas : public bvxgl::IPickCanvas
{
public:
    int invalidated = 0, sized = 0;
    unsigned w = 0, h = 0;
    bool OnCreate() override { return true; }
    void OnDestroy() override {}
    void OnDraw() const override {}
    void OnSize(unsigned, unsigned, unsigned width, unsigned height) override { ++sized; w = width; h = height; }
    void Invalidate() override { ++invalidated; }
    void Set(int, int, int, unsigned short) override {}
    const std::vector<bvxgl::PickResult>& Get() const override { return m_hits; }

private:
    std::vector<bvxgl::PickResult> m_hits;
};

} // namespace

TEST(RenderDataTools, CanvasUpkeep)
{
    auto r = std::make_shared<bvxgl::SCRenderer>();
    auto a = std::make_shared<FakeCanvas>(), b = std::make_shared<FakeCanvas>(), pick = std::make_shared<FakeCanvas>();
    r->canvases = {a};
    r->pickCanvas = pick;
    RenderDataTools::invalidate(r, b, false, false);   // canvas argument ignored
    EXPECT_EQ(r->canvases.size(), 1u);
    EXPECT_EQ(a->invalidated, 1);
    EXPECT_EQ(pick->invalidated, 0);
    RenderDataTools::invalidate(r, b, true, true);
    ASSERT_EQ(r->canvases.size(), 1u);
    EXPECT_EQ(r->canvases[0], b);
    EXPECT_EQ(b->invalidated, 0);   // the new canvas is not invalidated by this call
    EXPECT_EQ(pick->invalidated, 1);

    EXPECT_TRUE(RenderDataTools::resizeCanvas(r, 0, 0, 640, 480));
    EXPECT_EQ(b->w, 640u);
    r->canvases.clear();
    EXPECT_FALSE(RenderDataTools::resizeCanvas(r, 0, 0, 320, 200));
    EXPECT_EQ(pick->sized, 2);
    EXPECT_EQ(pick->h, 200u);
    EXPECT_EQ(pick->invalidated, 3);
    EXPECT_FALSE(RenderDataTools::resizeCanvas(nullptr, 0, 0, 1, 1));

    r->axesRenderer = std::make_shared<fakes::TaggedRenderer>("axes", nullptr);
    r->lightsRenderer = r->axesRenderer;
    r->textureRenderers.push_back(r->axesRenderer);
    RenderDataTools::cleanup(r);
    EXPECT_FALSE(r->axesRenderer);
    EXPECT_FALSE(r->lightsRenderer);
    EXPECT_EQ(r->textureRenderers.size(), 1u);
    EXPECT_TRUE(r->pickCanvas);
}

TEST(RenderDataTools, LightSets)
{
    const auto d = RenderDataTools::createDefault();
    EXPECT_FLOAT_EQ(d->diffuse[0], 0.4f);
    EXPECT_FLOAT_EQ(d->position1[1], 1.0f);
    EXPECT_FLOAT_EQ(d->position2[2], -1.0f);
    EXPECT_FLOAT_EQ(d->position2[3], 0.0f);
    const auto s = RenderDataTools::createLightsForShader();
    EXPECT_FLOAT_EQ(s->specular[0], 0.8f);
    EXPECT_FLOAT_EQ(s->position2[2], 0.5f);
}

TEST(RenderDataTools, SaveBmpWritesHeaderAndPixels)
{
    const std::string empty = (tmp() / "empty.bmp").string();
    RenderDataTools::saveBMP(empty, 0, 0, nullptr, 0);
    std::ifstream in(empty, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(bytes.size(), 54u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[2], 54);   // file size
    EXPECT_EQ(bytes[10], 54);  // pixel offset
    EXPECT_EQ(bytes[28], 24);  // bits per pixel

    unsigned char px[8] = {1, 2, 3, 4, 5, 6, 0, 0};   // 2 x 1, one padded row
    const std::string two = (tmp() / "two.bmp").string();
    RenderDataTools::saveBMP(two, 2, 1, px, 8);
    EXPECT_EQ(fs::file_size(two), 62u);
    RenderDataTools::saveBMP((tmp() / "no" / "dir.bmp").string(), 2, 1, px, 8);   // silently nothing
}
