// A document of 1,000 parts with 1,000 triangles each (1M triangles) written as JT by the
// export back end, then read back by the JT library with every shape decoded: the time of
// each, the file size and the peak resident memory. The triangles come as strips (as mesh
// formats give them) or as triangle lists (as the tessellation of a STEP or IGES model gives
// them: a grid of quads, each two triangles, every triangle with corners of its own). The
// export's peak is also set against the memory before it (target: at most 1.25 times).
#include "../PeakMemory.h"
#include "plugins/jtwritebridge/JTWriteBridge.h"

#include "data/SCInfo.h"
#include "framework/IDocument.h"
#include "jtkit/JtkCAD.h"
#include "jtkit/JtkEntityFactory.h"
#include "jtkit/JtkHierarchy.h"
#include "jtkit/JtkShape.h"
#include "platform/TextCodec.h"
#include "testsupport/DocumentBuilder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path target()
{
    const char* tmp = std::getenv("TMPDIR");
    return fs::path(tmp ? tmp : "/tmp") / "bench-jtexport.jt";
}

std::shared_ptr<bvx::IDocument> bigDocument(bool lists)
{
    bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    for (int p = 0; p < 1000; ++p) {
        const int part = b.addNode(L"part" + std::to_wstring(p), root);
        b.setTranslation(part, float(p % 32) * 0.6f, float(p / 32) * 0.6f, 0);
        if (lists) {
            // 20 x 25 quads of a gently curved face.
            std::vector<bvxtest::P3> corners;
            const auto at = [](int i, int j) {
                return bvxtest::P3(float(i) * 0.02f, float(j) * 0.02f, 0.01f * float((i * i + j) % 5));
            };
            for (int i = 0; i < 20; ++i)
                for (int j = 0; j < 25; ++j)
                    corners.insert(corners.end(), {at(i, j), at(i + 1, j), at(i, j + 1), at(i + 1, j), at(i + 1, j + 1),
                                                   at(i, j + 1)});
            b.addTriangles(part, corners);
            continue;
        }
        std::vector<bvxtest::P3> strip;
        for (int i = 0; i < 1002; ++i)
            strip.push_back({float(i / 2) * 0.001f, float(i % 2) * 0.5f, float((i / 2) % 7) * 0.01f});
        b.addTriangleStrip(part, strip);
    }
    bvxtest::TestDocument td = b.build();
    td.info->units = bvxsg::SCInfo::UNIT_MILLIMETER;
    td.info->setFile(L"/models/big.stp");
    auto doc = std::make_shared<bvx::IDocument>();
    for (const auto& [id, schema] : td.schemas)
        doc->setSchema(id, schema);
    return doc;
}

void writeMillion(benchmark::State& state, bool lists)
{
    auto doc = bigDocument(lists);
    const std::wstring path = bvxsys::fromUtf8(target().string());
    const long peakBefore = benchsupport::statusKb("VmHWM:");
    double ratio = 0;
    for (auto _ : state) {
        state.PauseTiming();
        benchsupport::resetPeak();
        const long before = benchsupport::statusKb("VmRSS:");
        state.ResumeTiming();
        bvxjtwrite::JTWriteBridge bridge(false);
        if (bridge.save(path.c_str(), doc, nullptr, nullptr) != 0)
            state.SkipWithError("the export failed");
        state.PauseTiming();
        ratio = before > 0 ? double(benchsupport::statusKb("VmHWM:")) / double(before) : 0;
        state.ResumeTiming();
    }
    state.counters["file_MB"] = double(fs::file_size(target())) / 1e6;
    state.counters["peak_MB"] = double(std::max(peakBefore, benchsupport::statusKb("VmHWM:"))) / 1024.0;
    state.counters["peak_over_before"] = ratio;
}

void WriteMillionTriangles(benchmark::State& state)
{
    writeMillion(state, false);
}

// The tessellation form of a STEP-made model.
void WriteMillionListTriangles(benchmark::State& state)
{
    writeMillion(state, true);
}

void readBack(benchmark::State& state)
{
    if (!fs::exists(target())) {
        state.SkipWithError("no file written");
        return;
    }
    long triangles = 0;
    for (auto _ : state) {
        bvxjt::JtkHandle<bvxjt::JtkCADImporter> importer(bvxjt::JtkEntityFactory::createCADImporter());
        bvxjt::JtkHandle<bvxjt::JtkHierarchy> root(importer->import(target().string()));
        triangles = 0;
        for (int i = 0; root && i < root->numChildren(); ++i)
            if (auto* part = dynamic_cast<bvxjt::JtkPart*>(root->getChild(i)))
                for (int s = 0; s < part->numPolyShapes(0); ++s) {
                    const bvxjt::JtkShape* shape = part->getPolyShape(0, s);
                    triangles += shape->numVertices() - 2L * shape->numOfSets();
                }
    }
    state.counters["triangles"] = double(triangles);
    state.counters["peak_MB"] = double(benchsupport::statusKb("VmHWM:")) / 1024.0;
}

void ReadMillionTriangles(benchmark::State& state)
{
    readBack(state);
}

void ReadMillionListTriangles(benchmark::State& state)
{
    readBack(state);
}

} // namespace

BENCHMARK(WriteMillionTriangles)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ReadMillionTriangles)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(WriteMillionListTriangles)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ReadMillionListTriangles)->Unit(benchmark::kMillisecond)->Iterations(1);
