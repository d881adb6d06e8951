// The 3D PDF back end on a 2M-triangle model (200 parts of ten 1,000-triangle strips): the
// whole save (export preparation, U3D stream, PDF) with its peak memory against the memory
// before it, and the stream alone, with the stream's and the file's bytes per triangle.
// Targets: the save at most 1 s, its peak at most 1.25 times the memory before. The ctest run
// (tiny min time) uses 200k triangles. With BENCH_KEEP set, the file stays in TMPDIR.
#include "ExportModel.h"
#include "MinTime.h"
#include "PeakMemory.h"

#include "plugins/pdfwritebridge/PDFWriteBridge.h"
#include "plugins/pdfwritebridge/SceneCollector.h"
#include "plugins/pdfwritebridge/U3DWriter.h"

#include "framework/IDocument.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <malloc.h>
#include <filesystem>

namespace {

std::shared_ptr<bvx::IDocument> model(int parts, int stripsPerPart, int trianglesPerStrip)
{
    const bvxtest::TestDocument td =
        exportbench::gridModel(bvxtest::GeometryForm::Buffers, parts, stripsPerPart, trianglesPerStrip);
    auto doc = std::make_shared<bvx::IDocument>();
    for (const auto& [id, schema] : td.schemas)
        doc->setSchema(id, schema);
    return doc;
}

std::shared_ptr<bvx::IDocument> benchModel(std::size_t& triangles)
{
    const bool full = benchsupport::minTime() >= 0.1;
    const int parts = full ? 200 : 20;
    triangles = static_cast<std::size_t>(parts) * 10u * 1000u;
    return model(parts, 10, 1000);
}

// Runs the step once per iteration, timed, and sets the counters of its peak memory over the
// memory before it. What the last run freed is handed back first, so that every run starts
// from the memory in use.
template <typename Step>
void measured(benchmark::State& state, Step step)
{
    double ratio = 0, beforeMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        benchsupport::resetPeak();
        const long before = benchsupport::statusKb("VmRSS:");
        state.ResumeTiming();
        step();
        state.PauseTiming();
        ratio = before > 0 ? double(benchsupport::statusKb("VmHWM:")) / double(before) : 0;
        beforeMb = double(before) / 1024.0;
        state.ResumeTiming();
    }
    state.counters["before_MB"] = beforeMb;
    state.counters["peak_over_before"] = ratio;
}

void BM_PdfSave(benchmark::State& state)
{
    std::size_t triangles = 0;
    const auto doc = benchModel(triangles);
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path target = std::filesystem::path(tmp ? tmp : "/tmp") / "bench_3d.pdf";
    bvxpdf3d::PDFWriteBridge bridge;
    measured(state, [&] {
        if (bridge.save(target.wstring().c_str(), doc, nullptr, nullptr) != 0)
            state.SkipWithError("the save failed");
    });
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["stream_bytes_per_triangle"] =
        static_cast<double>(bridge.lastStreamSize()) / static_cast<double>(triangles);
    state.counters["pdf_bytes_per_triangle"] =
        static_cast<double>(std::filesystem::file_size(target)) / static_cast<double>(triangles);
    if (!std::getenv("BENCH_KEEP"))   // kept for comparing the files of two builds
        std::filesystem::remove(target);
}
BENCHMARK(BM_PdfSave)->Unit(benchmark::kMillisecond)->Iterations(1);

// The scene collection alone (the export preparation, each mesh's count and box), with its peak
// against the memory before it: the part of the save's peak that the preparation's own copy of
// the shown triangles makes.
void BM_PdfSceneCollection(benchmark::State& state)
{
    std::size_t triangles = 0;
    const auto doc = benchModel(triangles);
    measured(state, [&] {
        const auto collected = bvxpdf3d::collectScene(doc, bvxpdf3d::MeshArrays::WhenWritten);
        benchmark::DoNotOptimize(collected.scene.meshes.size());
    });
}
BENCHMARK(BM_PdfSceneCollection)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_U3DStream(benchmark::State& state)
{
    std::size_t triangles = 0;
    const auto collected = bvxpdf3d::collectScene(benchModel(triangles));
    struct Count : bvxpdf3d::StreamSink {
        std::size_t bytes = 0;
        bool put(const void*, std::size_t size) override
        {
            bytes += size;
            return true;
        }
    };
    std::size_t bytes = 0;
    for (auto _ : state) {
        Count count;
        bvxpdf3d::U3DWriter().writeTo(collected.scene, count);
        bytes = count.bytes;
    }
    state.counters["stream_bytes_per_triangle"] = static_cast<double>(bytes) / static_cast<double>(triangles);
}
BENCHMARK(BM_U3DStream)->Unit(benchmark::kMillisecond);

} // namespace
