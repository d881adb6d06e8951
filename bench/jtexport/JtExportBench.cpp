// A document of 1,000 parts with 1,000 triangles each (1M triangles) written as JT by the
// export back end, then read back by the JT library with every shape decoded: the time of
// each, the file size and the peak resident memory.
#include "JTWriteBridge.h"

#include "data/SCInfo.h"
#include "framework/IDocument.h"
#include "jtkit/JtkCAD.h"
#include "jtkit/JtkEntityFactory.h"
#include "jtkit/JtkHierarchy.h"
#include "jtkit/JtkShape.h"
#include "platform/TextCodec.h"
#include "testsupport/DocumentBuilder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

long peakKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

fs::path target()
{
    const char* tmp = std::getenv("TMPDIR");
    return fs::path(tmp ? tmp : "/tmp") / "bench-jtexport.jt";
}

std::shared_ptr<bvx::IDocument> bigDocument()
{
    bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    for (int p = 0; p < 1000; ++p) {
        const int part = b.addNode(L"part" + std::to_wstring(p), root);
        b.setTranslation(part, float(p % 32) * 0.6f, float(p / 32) * 0.6f, 0);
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

void WriteMillionTriangles(benchmark::State& state)
{
    auto doc = bigDocument();
    const std::wstring path = bvxsys::fromUtf8(target().string());
    for (auto _ : state) {
        bvxjtwrite::JTWriteBridge bridge(false);
        if (bridge.save(path.c_str(), doc, nullptr, nullptr) != 0)
            state.SkipWithError("the export failed");
    }
    state.counters["file_MB"] = double(fs::file_size(target())) / 1e6;
    state.counters["peak_MB"] = double(peakKb()) / 1024.0;
}

void ReadMillionTriangles(benchmark::State& state)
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
    state.counters["peak_MB"] = double(peakKb()) / 1024.0;
}

} // namespace

BENCHMARK(WriteMillionTriangles)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ReadMillionTriangles)->Unit(benchmark::kMillisecond)->Iterations(1);
