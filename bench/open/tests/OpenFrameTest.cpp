// Model files opened the way the program opens them (importer plug-in, back end, document,
// run-time rows), displayed through the canvas choice and drawn in one headless frame: the
// pixels show the model in its colours. Each frame is saved under gl-frames/.
#include "BuiltInCanvas.h"
#include "LoaderOpen.h"
#include "ModelDisplay.h"
#include "SteppedGrid.h"
#include "framework/SchemaOf.h"

#include "cadkit/engine/Fixtures.h"
#include "data/IndexInfo.h"
#include "data/Materials.h"
#include "data/PrimitiveInfo.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SchemaIds.h"
#include "data/VertexInfo.h"
#include "framework/IDocument.h"
#include "framework/imp/IDocument.h"
#include "platform/TextCodec.h"
#include "renderer/RenderContexts.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/ICanvas.h"
#include "rendermodel/RFactory.h"
#include "rendermodel/SCRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace {

namespace fs = std::filesystem;

const unsigned int kWidth = 320;
const unsigned int kHeight = 240;

fs::path scratch(const std::string& name)
{
    const char* tmp = std::getenv("TMPDIR");
    return fs::path(tmp ? tmp : "/tmp") / name;
}

struct Pixel
{
    int r, g, b;
};

struct Frame
{
    std::vector<unsigned char> rgba;   // bottom row first
    Pixel at(unsigned int x, unsigned int y) const
    {
        const std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    // Pixels of the region (x from x0 to x1, all rows) for which the test holds.
    int count(const std::function<bool(const Pixel&)>& test, unsigned int x0 = 0, unsigned int x1 = kWidth) const
    {
        int n = 0;
        for (unsigned int y = 0; y < kHeight; ++y)
            for (unsigned int x = x0; x < x1; ++x)
                n += test(at(x, y)) ? 1 : 0;
        return n;
    }
};

// Hue tests that hold under any shading: the named channel clearly above the other two.
bool reddish(const Pixel& p) { return p.r > 60 && p.r > 2 * p.g && p.r > 2 * p.b; }
bool greenish(const Pixel& p) { return p.g > 60 && p.g > 1.5 * p.r && p.g > 1.5 * p.b; }
bool bluish(const Pixel& p) { return p.b > 60 && p.b > 2 * p.r && p.b > 2 * p.g; }
bool orange(const Pixel& p) { return p.r > 120 && p.g > p.b + 30 && p.r > p.g + 40; }
// The frame's clear colour, 0.9 grey.
bool background(const Pixel& p) { return std::abs(p.r - 230) <= 2 && std::abs(p.g - 230) <= 2 && std::abs(p.b - 230) <= 2; }
bool model(const Pixel& p) { return !background(p); }

class OpenFrame : public ::testing::Test
{
protected:
    OpenFrame() : opener(BVX_BIN_DIR), display(bvxsys::fromUtf8(std::string(BVX_BIN_DIR) + "/plugins/canvas"))
    { }

    void SetUp() override
    {
        context = std::make_shared<bvxgl::RCBuffer>(kWidth, kHeight, false, nullptr);
        if (!context->create())
            GTEST_SKIP() << "no headless OpenGL context here";
        context->activate();
    }
    void TearDown() override
    {
        if (context)
            context->destroy();
    }

    // Opens, displays and draws the file; the frame is saved as gl-frames/<name>.png.
    Frame draw(const fs::path& file, const std::string& name)
    {
        Frame f;
        opened = opener.open(file, display.viewDocument(context, kWidth, kHeight), display);
        EXPECT_TRUE(opened.opened()) << file << ": " << bvxsys::toUtf8(opened.reason);
        if (!opened.opened())
            return f;
        std::string message;
        EXPECT_TRUE(display.fitView(opened.document, message)) << message;
        EXPECT_TRUE(display.drawFrame(opened.document));
        context->activate();
        f.rgba = bvxopen::readPixels(kWidth, kHeight);
        fs::create_directories("gl-frames");
        EXPECT_TRUE(bvxopen::writePng(f.rgba, kWidth, kHeight, "gl-frames/" + name + ".png", message)) << message;
        return f;
    }

    bvxopen::LoaderOpen opener;
    bvxopen::ModelDisplay display;
    std::shared_ptr<bvxgl::RCBuffer> context;
    bvxopen::OpenAnswer opened;
};

TEST_F(OpenFrame, StepAssemblyShowsBothInstancesOfItsRedPart)
{
    const fs::path file = scratch("pair.step");
    ASSERT_EQ(bvxcad::engine::fixtures::writeTwoInstanceAssembly(file), "");
    const Frame f = draw(file, "pair-step");
    ASSERT_FALSE(f.rgba.empty());
    EXPECT_EQ(bvxsys::toUtf8(opened.importer), "STEP/IGES Importer");
    // The part's own red wins over the right instance's blue (the kit's colour cascade); the
    // second instance stands 50 mm to the right of the first.
    EXPECT_GT(f.count(reddish, 0, kWidth / 2), 1000);
    EXPECT_GT(f.count(reddish, kWidth / 2), 1000);
    EXPECT_EQ(f.count(bluish), 0);
    EXPECT_TRUE(background(f.at(kWidth / 2, kHeight / 2))) << "the gap between the instances";
    EXPECT_TRUE(background(f.at(2, 2)));
}

TEST_F(OpenFrame, StlTorusIsShadedWithItsHoleOpen)
{
    const fs::path file = scratch("torus.stl");
    ASSERT_EQ(bvxcad::engine::fixtures::writeTorusStl(file, 256, 128, true), "");
    const Frame f = draw(file, "torus-stl");
    ASSERT_FALSE(f.rgba.empty());
    EXPECT_EQ(bvxsys::toUtf8(opened.importer), "STL Importer");
    EXPECT_GT(f.count(model), static_cast<int>(kWidth * kHeight / 15));
    EXPECT_TRUE(background(f.at(kWidth / 2, kHeight / 2))) << "the hole of the torus";
    // Lit and shaded: bright and dark grey both show on the ring.
    EXPECT_GT(f.count([](const Pixel& p) { return model(p) && p.r > 150; }), 100);
    EXPECT_GT(f.count([](const Pixel& p) { return model(p) && p.r < 90; }), 100);
}

// A grid of cells of random heights, nearly every edge hard: the cell tops are lit and shaded
// and the lines of the hard edges are drawn over them, each line a row of its own under the
// one matrix of the mesh's node.
TEST_F(OpenFrame, SteppedStlShowsItsHardEdgeLinesOverItsCells)
{
    const fs::path file = scratch("stepped.stl");
    ASSERT_EQ(bvxopen::writeSteppedStl(file, 10), "");
    const Frame withEdges = draw(file, "stepped-stl");
    ASSERT_FALSE(withEdges.rgba.empty());
    EXPECT_EQ(bvxsys::toUtf8(opened.importer), "STL Importer");
    const auto res = bvx::schema<bvxsg::SCSceneRes>(*opened.document);
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(*opened.document);
    ASSERT_TRUE(res && rt);
    const bvxsg::Container<int, bvxsg::RuntimeRow>& rows = rt->polyline.rows;
    // Every cell's top has four sides, each a crease with a wall or the rim, and each crease is
    // one line (the walk meets it from both of its faces): no two lines join the same points.
    EXPECT_GE(rows.size(), 10 * 10 * 4);
    EXPECT_EQ(rows.size(), res->polylinePrimitives.size());
    std::set<std::vector<float>> creases;
    for (int l = 0; l < res->polylinePrimitives.size(); ++l) {
        const bvxsg::PrimitiveInfo& p = res->polylinePrimitives.getValue(l);
        const int block = res->polylineIndexBuffer.getValue(l);
        const auto& indices = res->indexBuffers.getValue(block);
        const auto& vertices = res->vertexBuffers.getValue(res->indexBufferVertices.getValue(block));
        ASSERT_EQ(p.count, 2) << "line " << l;
        ASSERT_EQ(vertices->type, bvxsg::VertexInfo::CONTENT_NV);
        std::vector<float> ends[2];
        for (int k = 0; k < 2; ++k) {
            const float* v =
                vertices->data.get() + std::size_t(indices->data[std::size_t(p.first + k)]) * 6 + 3;
            ends[k].assign(v, v + 3);
        }
        std::vector<float> key = std::min(ends[0], ends[1]);
        const std::vector<float>& other = std::max(ends[0], ends[1]);
        key.insert(key.end(), other.begin(), other.end());
        EXPECT_TRUE(creases.insert(key).second) << "line " << l << " joins the points of an earlier one";
    }
    for (int i = 0; i < rows.size(); ++i)
        ASSERT_EQ(rows.getValue(i).first.data(), rows.getValue(0).first.data()) << "row " << i;

    const auto line = [](const Pixel& p) { return p.r < 40 && p.g < 40 && p.b < 40; };
    const auto lit = [](const Pixel& p) { return model(p) && p.r > 90; };
    EXPECT_GT(withEdges.count(line), 1500);
    EXPECT_GT(withEdges.count(lit), 3000);

    // Without its line rows the same view shows no line pixels at all.
    for (int i = 0; i < rows.size(); ++i)
        rt->polyline.rowFlags.setValue(i, 0);
    rt->polyline.drawOrder.clear();
    EXPECT_TRUE(display.drawFrame(opened.document));
    context->activate();
    Frame without;
    without.rgba = bvxopen::readPixels(kWidth, kHeight);
    EXPECT_LT(without.count(line), withEdges.count(line) / 20);
    EXPECT_GT(without.count(lit), withEdges.count(lit));
}

// The frame draws runs of the stepped grid's line rows as one list of segments each; the
// built-in list drawing (every row's whole primitive on its own) draws the same pixels, with all
// rows drawn and with every other group of seven left out; a second frame of the same rows is
// the first again.
TEST_F(OpenFrame, SteppedStlLineRunsLookAsDrawnRowByRow)
{
    const fs::path file = scratch("stepped-once.stl");
    ASSERT_EQ(bvxopen::writeSteppedStl(file, 24), "");
    const Frame once = draw(file, "stepped-once");
    ASSERT_FALSE(once.rgba.empty());
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(*opened.document);
    ASSERT_TRUE(rt);
    bvxsg::Container<int, int>& order = rt->polyline.drawOrder;
    ASSERT_GT(order.size(), 24 * 24 * 4);
    const std::vector<int> drawn(order.begin(), order.end());
    std::shared_ptr<bvxgl::ICanvas> rowByRow =
        bvxopen::BuiltInCanvasFactory().createCanvas(context, opened.document);
    ASSERT_TRUE(rowByRow);
    const auto frameOf = [&](const std::vector<int>& rows, bool builtIn) {
        order.clear();
        for (int row : rows)
            order.insert(row);
        context->activate();
        if (builtIn) {
            rowByRow->OnSize(0, 0, kWidth, kHeight);
            rowByRow->Invalidate();
            rowByRow->OnDraw();
        } else {
            EXPECT_TRUE(display.drawFrame(opened.document));
        }
        context->activate();
        Frame f;
        f.rgba = bvxopen::readPixels(kWidth, kHeight);
        return f;
    };
    const auto line = [](const Pixel& p) { return p.r < 40 && p.g < 40 && p.b < 40; };
    const auto differing = [&line](const Frame& a, const Frame& b) {
        int n = 0;
        for (unsigned int y = 0; y < kHeight; ++y)
            for (unsigned int x = 0; x < kWidth; ++x)
                n += line(a.at(x, y)) != line(b.at(x, y));
        return n;
    };
    EXPECT_GT(once.count(line), 3000);
    const Frame all = frameOf(drawn, true);
    EXPECT_EQ(differing(once, all), 0);
    // The runs draw with the lighting off, the built-in canvas lit: an emitting line colour
    // shows the same, to the byte, over the whole frame.
    const auto res = bvx::schema<bvxsg::SCSceneRes>(*opened.document);
    ASSERT_TRUE(res);
    const auto materials = res->polylineMaterials;
    for (int m = 0; m < res->polylineMaterials.size(); ++m) {
        bvxsg::PLMaterial coloured = res->polylineMaterials.getValue(m);
        coloured.color = bvxmath::Tuple<float, 4>(0.8f, 0.35f, 0.1f, 0.5f);
        res->polylineMaterials.setValue(m, coloured);
    }
    const Frame orange = frameOf(drawn, false);
    EXPECT_GT(orange.count([](const Pixel& p) { return p.r == 204 && p.g == 89 && p.b == 26; }), 3000);
    EXPECT_TRUE(orange.rgba == frameOf(drawn, true).rgba) << "the lit and the unlit line colours";
    res->polylineMaterials = materials;
    EXPECT_EQ(differing(frameOf(drawn, false), once), 0) << "the second frame";

    std::vector<int> groups;
    for (std::size_t i = 0; i < drawn.size(); ++i)
        if (i / 7 % 2 == 1)
            groups.push_back(drawn[i]);
    const Frame parted = frameOf(groups, false);
    EXPECT_LT(parted.count(line), once.count(line));
    EXPECT_EQ(differing(parted, frameOf(groups, true)), 0);
    EXPECT_EQ(differing(frameOf(groups, false), parted), 0) << "the second frame of the same runs";
    frameOf(drawn, false);
}

TEST_F(OpenFrame, ColladaCubeShowsItsBlueMaterial)
{
    const fs::path file = "/usr/share/assimp/models/Collada/cube_triangulate.dae";
    if (!fs::exists(file))
        GTEST_SKIP() << "assimp's sample models are not installed";
    const Frame f = draw(file, "cube-dae");
    ASSERT_FALSE(f.rgba.empty());
    EXPECT_EQ(bvxsys::toUtf8(opened.importer), "Collada Importer");
    // Diffuse 0.14 0.40 0.87, lit from the front: blue over most of the frame's middle.
    EXPECT_GT(f.count(bluish), static_cast<int>(kWidth * kHeight / 5));
    EXPECT_TRUE(bluish(f.at(kWidth / 2, kHeight / 2)));
    EXPECT_EQ(f.count(reddish), 0);
}

TEST_F(OpenFrame, SampleAssemblyShowsPlateGearsAndBracketInTheirColours)
{
    const fs::path file = fs::path(BVX_BIN_DIR) / "share/samples/sample-assembly.step";
    if (!fs::exists(file))
        GTEST_SKIP() << "the sample models are written by the kit's cadkit_samples target";
    const Frame f = draw(file, "sample-assembly");
    ASSERT_FALSE(f.rgba.empty());
    EXPECT_GT(f.count(reddish), 300) << "drive gear";
    EXPECT_GT(f.count(greenish), 300) << "driven gear";
    EXPECT_GT(f.count(orange), 300) << "bracket";
    EXPECT_GT(f.count([](const Pixel& p) { return p.b > p.r + 15 && p.b > 100; }), 300) << "blue-grey plate";
}

// On a software rasteriser the canvas draws straight from the document's arrays instead of
// buffer objects copied from them: the same pictures, model by model (exactly, or a handful
// of pixels off where the rasteriser orders its work differently).
TEST_F(OpenFrame, ModelTableDrawsTheSameFromTheDocumentsArraysAsFromBufferObjects)
{
    std::vector<fs::path> files;
    const fs::path sample = fs::path(BVX_BIN_DIR) / "share/samples/sample-assembly.step";
    if (fs::exists(sample))
        files.push_back(sample);
    files.push_back(scratch("table-torus.stl"));
    ASSERT_EQ(bvxcad::engine::fixtures::writeTorusStl(files.back(), 256, 128, true), "");
    files.push_back(scratch("table-pair.step"));
    ASSERT_EQ(bvxcad::engine::fixtures::writeTwoInstanceAssembly(files.back()), "");
    for (const char* misc : {"step/screw.step", "iges/bearing.iges", "stl/propeller.stl"}) {
        const fs::path file = fs::path("/usr/share/opencascade/data") / misc;
        if (fs::exists(file))
            files.push_back(file);
    }
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const std::string name = "table-" + file.stem().string();
        bvxgl::RFactory::setBuffersOnSoftware(true);
        const Frame buffers = draw(file, name + "-buffers");
        bvxgl::RFactory::setBuffersOnSoftware(false);
        const Frame arrays = draw(file, name);
        ASSERT_FALSE(buffers.rgba.empty());
        ASSERT_EQ(buffers.rgba.size(), arrays.rgba.size());
        EXPECT_GT(arrays.count(model), 500);
        int differing = 0;
        for (unsigned int y = 0; y < kHeight; ++y)
            for (unsigned int x = 0; x < kWidth; ++x) {
                const Pixel a = buffers.at(x, y), b = arrays.at(x, y);
                differing += std::abs(a.r - b.r) > 2 || std::abs(a.g - b.g) > 2 || std::abs(a.b - b.b) > 2;
            }
        EXPECT_LE(differing, static_cast<int>(kWidth * kHeight / 1000));
    }
}

TEST_F(OpenFrame, MissingUnknownAndBrokenFilesFailWithAMessageAndTheNextOpenWorks)
{
    const fs::path unknown = scratch("notes.xyz123");
    std::ofstream(unknown) << "nothing a viewer reads";
    const fs::path broken = scratch("broken.stl");
    std::ofstream(broken, std::ios::binary) << std::string(80, 'x') << "\x10\x00\x00";
    for (const fs::path& bad : {scratch("missing.step"), unknown, broken}) {
        const bvxopen::OpenAnswer o =
            opener.open(bad, display.viewDocument(context, kWidth, kHeight), display);
        EXPECT_NE(o.status, bvxopen::OpenStatus::Opened) << bad;
        EXPECT_FALSE(o.reason.empty()) << bad;
        EXPECT_FALSE(o.document) << bad;
    }
    const fs::path good = scratch("box.step");
    ASSERT_EQ(bvxcad::engine::fixtures::writeBox(good, {10, 20, 30}, "MM"), "");
    const Frame f = draw(good, "box-after-failures");
    ASSERT_FALSE(f.rgba.empty());
    EXPECT_GT(f.count(model), 1000);
}

// The view is free of scale: a box part of any size is fitted, drawn, and still drawn after
// the camera is turned as a left drag turns it.
TEST_F(OpenFrame, BoxesFromATenthOfAMicronToAHundredMetresAreFittedAndDrawn)
{
    for (const double size : {1e-4, 1e-2, 1.0, 1e3, 1e5}) {
        SCOPED_TRACE(size);
        const fs::path file = scratch("box-" + std::to_string(size) + ".step");
        ASSERT_EQ(bvxcad::engine::fixtures::writeBox(file, {size, 1.2 * size, 0.3 * size}, "MM"), "");
        const std::string name = "scale-" + std::to_string(static_cast<int>(std::log10(size)));
        const Frame fitted = draw(file, name);
        ASSERT_FALSE(fitted.rgba.empty());
        const int shown = fitted.count(model);
        EXPECT_GT(shown, static_cast<int>(kWidth * kHeight / 20)) << "not drawn";
        EXPECT_TRUE(background(fitted.at(1, 1)) && background(fitted.at(kWidth - 2, kHeight - 2))) << "not fitted";

        const auto renderer = std::dynamic_pointer_cast<bvxgl::SCRenderer>(opened.document->getSchema(bvxsg::SID_RENDERER));
        ASSERT_TRUE(renderer && renderer->camera);
        bvxgl::CameraHelper::rotate(60, 20, renderer->camera);
        ASSERT_TRUE(display.drawFrame(opened.document));
        context->activate();
        Frame turned;
        turned.rgba = bvxopen::readPixels(kWidth, kHeight);
        std::string message;
        EXPECT_TRUE(bvxopen::writePng(turned.rgba, kWidth, kHeight, "gl-frames/" + name + "-turned.png", message));
        EXPECT_GT(turned.count(model), shown / 2) << "lost after the turn";
        EXPECT_NE(turned.rgba, fitted.rgba) << "the turn changed nothing";
    }
}

} // namespace
