// The 3D PDF back end on a 1M-triangle model (100 parts of 10k triangles as strips): the
// whole save (export preparation, U3D stream, PDF) and the stream alone, with the stream's
// bytes per triangle. Target: the save under 2 s. The ctest run (tiny min time) uses 10k.
#include "ExportModel.h"
#include "MinTime.h"

#include "plugins/pdfwritebridge/PDFWriteBridge.h"
#include "plugins/pdfwritebridge/SceneCollector.h"
#include "plugins/pdfwritebridge/U3DWriter.h"

#include "framework/IDocument.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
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
    const int strips = full ? 50 : 5;
    triangles = 100u * static_cast<std::size_t>(strips) * 200u;
    return model(100, strips, 200);
}

void BM_PdfSave(benchmark::State& state)
{
    std::size_t triangles = 0;
    const auto doc = benchModel(triangles);
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path target = std::filesystem::path(tmp ? tmp : "/tmp") / "bench_3d.pdf";
    bvxpdf3d::PDFWriteBridge bridge;
    for (auto _ : state) {
        if (bridge.save(target.wstring().c_str(), doc, nullptr, nullptr) != 0)
            state.SkipWithError("the save failed");
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["stream_bytes_per_triangle"] =
        static_cast<double>(bridge.lastStream().size()) / static_cast<double>(triangles);
    state.counters["pdf_bytes_per_triangle"] =
        static_cast<double>(std::filesystem::file_size(target)) / static_cast<double>(triangles);
    std::filesystem::remove(target);
}
BENCHMARK(BM_PdfSave)->Unit(benchmark::kMillisecond);

void BM_U3DStream(benchmark::State& state)
{
    std::size_t triangles = 0;
    const auto collected = bvxpdf3d::collectScene(benchModel(triangles));
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = bvxpdf3d::U3DWriter().write(collected.scene).size();
    state.counters["stream_bytes_per_triangle"] = static_cast<double>(bytes) / static_cast<double>(triangles);
}
BENCHMARK(BM_U3DStream)->Unit(benchmark::kMillisecond);

} // namespace
