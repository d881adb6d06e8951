// Hover-pick latency on the headless context over 1M triangles (1000 meshes of 1000 triangles
// each, one row per mesh): one 5-pixel pick at a new pointer position per iteration over an
// unchanged view, as hovering does, for each pick canvas. The colour canvases draw their pick
// image once and then only read pixels; the selection-buffer canvas draws the scene at every
// pick. Target: under 16 ms per pick with the pixel-buffer canvas (the default where pixel
// buffers exist). Under a tiny minimum time (the ctest run) the selection-buffer case is left
// out, as one of its picks takes longer than the run itself.
#include "renderer/manip/PickCanvas.h"
#include "renderer/manip/PickingHelper.h"
#include "renderer/manip/UCPickCanvas.h"
#include "renderer/RenderContexts.h"
#include "renderer/tests/ViewSetUp.h"

#include "rendertools/PickFilters.h"
#include "testsupport/DocumentBuilder.h"

#include "../MinTime.h"

#include <benchmark/benchmark.h>


#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr unsigned int kSize = 256;
constexpr int kMeshes = 1000;
constexpr int kTrianglesPerMesh = 1000;

using benchsupport::minTime;

struct PickScene
{
    std::shared_ptr<bvxgl::RCBitmap> context;
    bvxtest::TestDocument td;
    viewsetup::View view;
};

PickScene* pickScene()
{
    static std::unique_ptr<PickScene> scene;
    static bool tried = false;
    if (tried)
        return scene.get();
    tried = true;
    auto s = std::make_unique<PickScene>();
    s->context = std::make_shared<bvxgl::RCBitmap>(kSize, kSize);
    if (!s->context->create())
        return nullptr;
    s->context->activate();
    bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Records);
    const int root = b.addNode(L"Root");
    b.setBox(root, bvxtest::P3(-1, -1, -1), bvxtest::P3(1, 1, 1));
    const int material = b.addMaterial(0.8f, 0.3f, 0.2f);
    // Each mesh a strip zig-zagging along one row of a 1000-row band.
    for (int m = 0; m < kMeshes; ++m) {
        const int node = b.addNode(L"", root);
        const float y0 = -1.0f + 2.0f * float(m) / float(kMeshes);
        const float y1 = y0 + 2.0f / float(kMeshes);
        std::vector<bvxtest::P3> strip;
        for (int i = 0; i < kTrianglesPerMesh / 2 + 1; ++i) {
            const float x = -1.0f + 2.0f * float(i) / float(kTrianglesPerMesh / 2);
            strip.emplace_back(x, y0, 0.0f);
            strip.emplace_back(x, y1, 0.0f);
        }
        b.addTriangleStrip(node, strip, -1, material);
    }
    s->td = b.build();
    s->view = viewsetup::makeView(s->td, s->context, viewsetup::box(-1, -1, -1, 1, 1, 1), kSize, kSize);
    scene = std::move(s);
    return scene.get();
}

template <class CanvasT>
void BM_HoverPick(benchmark::State& state)
{
    const bool selection = std::is_same<CanvasT, bvxgl::PickCanvas>::value;
    if (selection && minTime() < 0.1) {
        state.SkipWithError("the selection-buffer canvas only with a real minimum time");
        return;
    }
    PickScene* s = pickScene();
    if (!s) {
        state.SkipWithError("no headless GL context");
        return;
    }
    s->context->activate();
    auto canvas = std::make_shared<CanvasT>(nullptr, s->view.doc);
    canvas->OnSize(0, 0, kSize, kSize);
    canvas->Invalidate();
    auto filter = std::make_shared<bvxglutils::DefFilter>(bvxgl::PICK_DEFAULT);
    int step = 0;
    int found = 0;
    for (auto _ : state) {
        const int x = 20 + (step * 7) % 200;
        const int y = 20 + (step * 13) % 200;
        ++step;
        // Synchronous: the read-back (or the selection pass) waits for the drawing.
        bvxgl::PickingHelper::pick(canvas, filter, nullptr, 0, x, y, 5);
        found += filter->get().meshes.empty() ? 0 : 1;
    }
    canvas->OnDestroy();
    state.counters["triangles"] = double(kMeshes) * kTrianglesPerMesh;
    state.counters["hit ratio"] = step ? double(found) / step : 0.0;
}

} // namespace

BENCHMARK_TEMPLATE(BM_HoverPick, bvxgl::PBOPickCanvas)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_HoverPick, bvxgl::RBOPickCanvas)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_HoverPick, bvxgl::PickCanvas)->Unit(benchmark::kMillisecond);
