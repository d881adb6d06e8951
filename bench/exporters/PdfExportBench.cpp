// The 3D PDF back end on a 1M-triangle model (100 parts of 10k triangles as strips): the
// whole save (export preparation, U3D stream, PDF) and the stream alone, with the stream's
// bytes per triangle. Target: the save under 2 s. The ctest run (tiny min time) uses 10k.
#include "MinTime.h"

#include "PDFWriteBridge.h"
#include "SceneCollector.h"
#include "U3DWriter.h"

#include "framework/IDocument.h"
#include "testsupport/DocumentBuilder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

std::shared_ptr<bvx::IDocument> model(int parts, int stripsPerPart, int trianglesPerStrip)
{
    bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    const int material = b.addMaterial(0.6f, 0.6f, 0.7f);
    for (int p = 0; p < parts; ++p) {
        const int part = b.addNode(L"Part " + std::to_wstring(p), root);
        b.setTranslation(part, static_cast<float>(p % 10) * 1.1f, static_cast<float>(p / 10) * 1.1f, 0);
        for (int s = 0; s < stripsPerPart; ++s) {
            std::vector<bvxmath::Tuple<float, 3>> strip;
            const float y0 = static_cast<float>(s) / static_cast<float>(stripsPerPart);
            const float y1 = static_cast<float>(s + 1) / static_cast<float>(stripsPerPart);
            for (int i = 0; i <= trianglesPerStrip / 2; ++i) {
                const float x = static_cast<float>(i) / static_cast<float>(trianglesPerStrip / 2);
                strip.emplace_back(x, y0, 0.01f * x * y0);
                strip.emplace_back(x, y1, 0.01f * x * y1);
            }
            b.addTriangleStrip(part, strip, -1, material);
        }
    }
    const bvxtest::TestDocument td = b.build();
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
