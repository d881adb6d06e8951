// Frame time of the standard canvas on the headless context for 10k, 100k and 1M mesh rows
// of a test-builder document: 100 small meshes (two triangles each), each placed by many
// nodes with their own translation, so every row is drawn under its own matrix. The frame
// includes the visibility pass over all rows and a glFinish. Under a tiny minimum time (the
// ctest run) the 1M case is left out, as building it takes longer than the run itself.
#include "BenchContext.h"
#include "renderer/Canvas.h"
#include "renderer/RenderContexts.h"
#include "renderer/tests/ViewSetUp.h"

#include "data/SCSceneTopo.h"
#include "testsupport/DocumentBuilder.h"

#include "../MinTime.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kMeshes = 100;
constexpr unsigned int kSize = 256;

// The minimum time given on the command line, or 0.5 s (the library's default).
using benchsupport::minTime;

struct Scene
{
    std::shared_ptr<bvxgl::RCBitmap> context;
    bvxtest::TestDocument td;
    viewsetup::View view;
    std::shared_ptr<bvxgl::Canvas> canvas;
};

// rows mesh rows on a square grid in -1..1.
Scene* scene(int rows)
{
    static std::map<int, std::unique_ptr<Scene>> scenes;
    auto& slot = scenes[rows];
    if (slot)
        return slot.get();
    auto s = std::make_unique<Scene>();
    s->context = benchctx::sharedContext(kSize);
    if (!s->context)
        return nullptr;
    s->context->activate();
    bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Records);
    const int root = b.addNode(L"Root");
    const int material = b.addMaterial(0.8f, 0.3f, 0.2f);
    int side = 1;
    while (side * side < rows)
        ++side;
    const float cell = 2.0f / float(side);
    std::vector<int> meshes;
    for (int i = 0; i < rows; ++i) {
        const int node = b.addNode(L"", root);
        b.setTranslation(node, -1.0f + cell * float(i % side), -1.0f + cell * float(i / side), 0.0f);
        if (i < kMeshes) {
            const float w = cell * 0.8f * float(1 + i % 3) / 3.0f;
            meshes.push_back(b.addTriangleStrip(node, {{0, 0, 0}, {w, 0, 0}, {0, w, 0}, {w, w, 0}}, -1, material));
        } else {
            b.doc().topo->nodeMeshes.addChild(node, meshes[static_cast<std::size_t>(i % kMeshes)]);
        }
    }
    s->td = b.build();
    s->view = viewsetup::makeView(s->td, s->context, viewsetup::box(-1, -1, -1, 1, 1, 1), kSize, kSize);
    s->canvas = std::make_shared<bvxgl::Canvas>(s->context, s->view.doc);
    s->canvas->OnSize(0, 0, kSize, kSize);
    slot = std::move(s);
    return slot.get();
}

void BM_CanvasFrame(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    if (rows >= 1000000 && minTime() < 0.1) {
        state.SkipWithError("1M rows only with a real minimum time");
        return;
    }
    Scene* s = scene(rows);
    if (!s) {
        state.SkipWithError("no headless GL context");
        return;
    }
    for (auto _ : state) {
        s->canvas->Invalidate();
        s->canvas->OnDraw();
    }
    state.counters["rows"] = rows;
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(BM_CanvasFrame)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
