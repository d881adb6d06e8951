// The slide exporter on a 1M-triangle model (100 parts of 10k triangles as strips) drawn off
// screen on llvmpipe: a whole deck of the overview and the seven standard views per iteration
// (pictures, PNG files, package), with the time per slide. Target: under 0.5 s a slide. The
// ctest run (tiny min time) uses 100k triangles.
#include "ExportModel.h"
#include "MinTime.h"

#include "../renderer/BenchContext.h"
#include "plugins/slidewriter/SlideWriter.h"
#include "renderer/SCRenderInfra.h"
#include "renderer/tests/RendererDoubles.h"
#include "renderer/tests/ViewSetUp.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace {

void BM_SlideDeck(benchmark::State& state)
{
    const auto context = benchctx::sharedContext(16);
    if (!context) {
        state.SkipWithError("no GL context");
        return;
    }
    context->activate();
    const bool full = benchsupport::minTime() >= 0.1;
    bvxtest::TestDocument td = exportbench::gridModel(bvxtest::GeometryForm::Records, 100, full ? 50 : 5, 200);
    viewsetup::View view = viewsetup::makeView(td, context, viewsetup::box(0, 0, 0, 11, 11, 0.01f), 960, 540);
    auto infra = std::make_shared<bvxgl::SCRenderInfra>();
    infra->canvasFactory = std::make_shared<rdoubles::FakeCanvasFactory>();
    infra->renderContext = context;
    view.doc->setSchema(bvxsg::SID_RENDER_INFRA, infra);

    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path target = std::filesystem::path(tmp ? tmp : "/tmp") / "bench_deck.pptx";
    bvxslides::SlideWriter writer;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (writer.save(target.wstring().c_str(), view.doc, nullptr, nullptr) != 0)
            state.SkipWithError("the save failed");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double slides = 8.0 * static_cast<double>(state.iterations());
    state.counters["triangles"] = 100.0 * (full ? 50 : 5) * 200;
    state.counters["ms_per_slide"] = slides > 0 ? 1000.0 * seconds / slides : 0.0;
    state.counters["deck_bytes"] = static_cast<double>(std::filesystem::file_size(target));
    std::filesystem::remove(target);
}
BENCHMARK(BM_SlideDeck)->Unit(benchmark::kMillisecond);

} // namespace
