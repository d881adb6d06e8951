// The three pick canvases on the headless context over stacked quads with known row keys:
// every canvas names the nearest quad at the same window points, the edges of the view
// included; a pick through more quads than the first selection buffer holds still finds the
// nearest; hovering over an unchanged view reads without redrawing.
#include "renderer/manip/PickCanvas.h"
#include "renderer/manip/PickingHelper.h"
#include "renderer/manip/UCPickCanvas.h"
#include "../ViewSetUp.h"

#include "data/NULLDeleter.h"
#include "rendertools/PickFilters.h"
#include "testsupport/DocumentBuilder.h"
#include "testsupport/gl/GLTest.h"
#include "testsupport/gl/WindowBuffer.h"

#include <GL/glew.h>

#include <memory>
#include <string>
#include <vector>

using namespace bvxgl;
using bvxtest::P3;

namespace {

const unsigned int kW = 64;
const unsigned int kH = 48;

std::vector<P3> quad(float x0, float y0, float x1, float y1, float z)
{
    return {{x0, y0, z}, {x1, y0, z}, {x0, y1, z}, {x1, y1, z}};
}

class PickCanvases : public bvxtest::GLTest
{
protected:
    PickCanvases() : GLTest(static_cast<int>(kW), static_cast<int>(kH)) {}

    bvxtest::TestDocument td;
    viewsetup::View view;
    std::vector<std::shared_ptr<IPickCanvas>> canvases;
    std::vector<std::string> names = {"selection buffer", "pixel buffer", "framebuffer"};

    // quads: x0, y0, x1, y1, z; the camera frames -4..4 x -3..3, so the view shows about
    // -6.8..6.8 x -5.1..5.1; row key = position in the list. Each
    // has a material (the runtime rows are made for meshes with one).
    void build(const std::vector<std::array<float, 5>>& quads)
    {
        bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Records);
        const int root = b.addNode(L"Root");
        b.setBox(root, P3(-4, -3, -1), P3(4, 3, 1));
        for (const auto& q : quads) {
            const int node = b.addNode(L"Quad", root);
            b.setBox(node, P3(q[0], q[1], q[4]), P3(q[2], q[3], q[4]));
            b.addTriangleStrip(node, quad(q[0], q[1], q[2], q[3], q[4]), -1, b.addMaterial(0.5f, 0.5f, 0.5f));
        }
        td = b.build();
        view = viewsetup::makeView(td, nullptr, viewsetup::box(-4, -3, -1, 4, 3, 1), kW, kH);
        canvases = {std::make_shared<PickCanvas>(nullptr, view.doc), std::make_shared<PBOPickCanvas>(nullptr, view.doc),
                    std::make_shared<RBOPickCanvas>(nullptr, view.doc)};
        for (const auto& c : canvases) {
            c->OnSize(0, 0, kW, kH);
            c->Invalidate();
        }
        view.renderer->pickCanvas = canvases.front();
    }

    // The nearest mesh row under (x, y) as the canvas and a nearest-hit filter see it; -1 for none.
    int nearest(const std::shared_ptr<IPickCanvas>& canvas, int x, int y, int size = 2)
    {
        auto filter = std::make_shared<bvxglutils::DefFilter>(PICK_MESHES);
        PickingHelper::pick(canvas, filter, nullptr, 0, x, y, size);
        return filter->get().meshes.empty() ? -1 : filter->get().meshes.front();
    }
};

} // namespace

TEST_F(PickCanvases, AllCanvasesNameTheNearestQuadUpToTheEdges)
{
    // 0: the whole view at the back; 1: the left half in front; 2: the top-right corner in
    // front of everything.
    build({{-10, -10, 10, 10, -0.5f}, {-10, -10, 0, 10, 0.0f}, {2, 1.5f, 10, 10, 0.5f}});
    struct Probe { int x, y, key; };
    const Probe probes[] = {
        {8, 24, 1},                               // left half
        {48, 40, 0},                              // right half, lower
        {56, 6, 2},                               // top-right quad
        {0, 47, 1},                               // bottom-left corner pixel
        {63, 47, 0},                              // bottom-right corner pixel
        {63, 0, 2},                               // top-right corner pixel
        {0, 0, 1},                                // top-left corner pixel
    };
    for (std::size_t c = 0; c < canvases.size(); ++c) {
        SCOPED_TRACE(names[c]);
        for (const Probe& p : probes)
            EXPECT_EQ(nearest(canvases[c], p.x, p.y), p.key) << "at " << p.x << ", " << p.y;
    }
}

TEST_F(PickCanvases, DenseStacksDoNotOverflowTheSelectionBuffer)
{
    // 200 quads over the centre: 800 words of records, more than the first 512. The last
    // one lies clearly in front (the filters take depths within 0.001 as equal).
    std::vector<std::array<float, 5>> quads;
    for (int i = 0; i < 199; ++i)
        quads.push_back({-2, -2, 2, 2, -0.9f + 0.002f * static_cast<float>(i)});
    quads.push_back({-2, -2, 2, 2, 0.9f});
    build(quads);
    for (std::size_t c = 0; c < canvases.size(); ++c) {
        SCOPED_TRACE(names[c]);
        EXPECT_EQ(nearest(canvases[c], 32, 24), 199);
    }
    auto selection = std::dynamic_pointer_cast<PickCanvas>(canvases[0]);
    EXPECT_GT(selection->selectionBuffer().size(), 512u);
}

TEST_F(PickCanvases, HoverReadsWithoutRedrawingUntilInvalidated)
{
    build({{-10, -10, 0, 10, 0.0f}});
    auto pbo = canvases[1];
    EXPECT_EQ(nearest(pbo, 8, 24, 5), 0);
    // Draw something else into the window: the kept pick image still answers.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(nearest(pbo, 8, 24, 5), 0);
    EXPECT_EQ(nearest(pbo, 56, 24, 5), -1);
    // The scene changes (row hidden) but only an invalidation shows it.
    struct Hide : bvxsg::IPairFunctor { bool apply(const int&) const override { return false; } };
    td.rt->visibility.filter1.push_front(std::make_shared<Hide>());
    EXPECT_EQ(nearest(pbo, 8, 24, 5), 0);
    pbo->Invalidate();
    EXPECT_EQ(nearest(pbo, 8, 24, 5), -1);
}

// A view window's own buffer may have no alpha byte (where a pick name keeps its type) or
// several samples a pixel: the colour canvases pick the same over each, and leave the window's
// framebuffer bound.
TEST_F(PickCanvases, ColourCanvasesPickTheSameWhateverBufferTheWindowHas)
{
    build({{-10, -10, 0, 10, 0.0f}, {0, -10, 10, 10, 0.0f}});
    for (const bvxtest::WindowBuffer::Kind& kind : bvxtest::WindowBuffer::desktopKinds()) {
        SCOPED_TRACE(kind.what);
        bvxtest::WindowBuffer window(kind, int(kW), int(kH));
        ASSERT_TRUE(window.complete());
        for (std::size_t c = 1; c < canvases.size(); ++c) {
            SCOPED_TRACE(names[c]);
            canvases[c]->Invalidate();
            EXPECT_EQ(nearest(canvases[c], 8, 24), 0);
            EXPECT_EQ(nearest(canvases[c], 56, 24), 1);
            EXPECT_TRUE(window.bound());
        }
    }
}

TEST_F(PickCanvases, ColourCanvasesWithoutBuffersOrDrawingFindNothing)
{
    build({{-10, -10, 10, 10, 0.0f}});
    PBOPickCanvas unsized(nullptr, view.doc);  // no OnSize yet: no buffer object
    unsized.Invalidate();
    EXPECT_EQ(nearest(bvxsg::borrowed<IPickCanvas>(unsized), 10, 10), -1);
    view.renderer->drawEnabled = false;
    for (std::size_t c = 1; c < canvases.size(); ++c)
        EXPECT_EQ(nearest(canvases[c], 10, 10), -1);
}
