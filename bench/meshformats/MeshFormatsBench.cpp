// Writing a large model to OBJ and STL (throughput and peak memory) and reading the files back
// (the built-in OBJ reader, and assimp, which the viewer's import path uses).
#include "plugins/meshformats/ObjDocument.h"
#include "plugins/objwriter/OBJWriter.h"
#include "plugins/stlsaver/STLSaver.h"

#include "data/IndexInfo.h"
#include "data/PrimitiveInfo.h"
#include "data/SCInfo.h"
#include "data/SCScene.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/Value.h"
#include "data/VertexInfo.h"
#include "framework/IDocument.h"
#include "framework/PreferenceControls.h"
#include "framework/Preferences.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;

// A document with one node holding a grid of about `triangles` triangles as one primitive.
std::shared_ptr<bvx::IDocument> gridDocument(int triangles)
{
    const int columns = 1000;
    const int rows = std::max(1, triangles / (2 * columns));
    auto res = std::make_shared<bvxsg::SCSceneRes>();
    auto vb = std::make_shared<bvxsg::VertexInfo>();
    vb->type = bvxsg::VertexInfo::CONTENT_NV;
    vb->count = (columns + 1) * (rows + 1);
    vb->data.reset(new float[static_cast<std::size_t>(vb->count) * 6]);
    for (int y = 0, v = 0; y <= rows; ++y)
        for (int x = 0; x <= columns; ++x, ++v) {
            float* d = vb->data.get() + 6 * v;
            d[0] = 0, d[1] = 0, d[2] = 1;
            d[3] = 0.01f * x, d[4] = 0.01f * y, d[5] = 0.001f * ((x * 7 + y * 3) % 11);
        }
    auto ib = std::make_shared<bvxsg::IndexInfo>();
    ib->count = rows * columns * 6;
    ib->data.reset(new int[static_cast<std::size_t>(ib->count)]);
    int* i = ib->data.get();
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            const int a = y * (columns + 1) + x, b = a + 1, c = a + columns + 1, d = c + 1;
            *i++ = a, *i++ = b, *i++ = d, *i++ = a, *i++ = d, *i++ = c;
        }
    bvxsg::PrimitiveInfo prim;
    prim.mode = bvxsg::PrimitiveInfo::MODE_TRIANGLES;
    prim.count = ib->count;
    res->vertexBuffers.insert(vb);
    res->indexBuffers.insert(ib);
    res->indexBufferVertices.insert(0);
    res->meshPrimitives.insert(prim);
    res->meshIndexBuffer.insert(0);
    auto topo = std::make_shared<bvxsg::SCSceneTopo>();
    bvxsg::Node node;
    node.setName(L"Grid");
    topo->nodes.insert(node);
    topo->nodeMeshes.addChild(0, 0);
    auto doc = std::make_shared<bvx::DocumentImpl>();
    doc->setSchema(13, res);
    doc->setSchema(12, topo);
    doc->setSchema(8, std::make_shared<bvxsg::SCInfo>());
    return doc;
}

const std::shared_ptr<bvx::IDocument>& document(int triangles)
{
    static std::map<int, std::shared_ptr<bvx::IDocument>> docs;
    auto& d = docs[triangles];
    if (!d)
        d = gridDocument(triangles);
    return d;
}

std::string target(const char* name)
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/bvx_bench_" + name;
}

void reportFile(benchmark::State& state, const std::string& path)
{
    const auto size = static_cast<std::int64_t>(fs::file_size(path));
    state.SetBytesProcessed(state.iterations() * size);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["file_MB"] = static_cast<double>(size) / 1e6;
    state.counters["peak_RSS_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void WriteObj(benchmark::State& state)
{
    const auto& doc = document(static_cast<int>(state.range(0)));
    const std::string path = target("grid.obj");
    for (auto _ : state)
        benchmark::DoNotOptimize(bvxobj::OBJWriter().save(std::wstring(path.begin(), path.end()).c_str(), doc, nullptr,
                                                          nullptr));
    reportFile(state, path);
}

void WriteStl(benchmark::State& state)
{
    const auto& doc = document(static_cast<int>(state.range(0)));
    const std::string path = target("grid.stl");
    auto prefs = std::make_shared<bvx::Preferences>();
    prefs->add(std::make_shared<bvxsg::Int2Value>(L"Output : ", state.range(1) ? 0 : 1),
               std::make_shared<bvx::RadioBtnGrpPrefUI>(L"Output", true));
    for (auto _ : state)
        benchmark::DoNotOptimize(bvxstl::STLSaver().save(std::wstring(path.begin(), path.end()).c_str(), doc, prefs,
                                                         nullptr));
    reportFile(state, path);
}

void ReadObjBuiltIn(benchmark::State& state)
{
    const std::string path = target("grid.obj");
    bvxobj::OBJWriter().save(std::wstring(path.begin(), path.end()).c_str(), document(static_cast<int>(state.range(0))),
                             nullptr, nullptr);
    for (auto _ : state) {
        auto doc = std::make_shared<bvxmesh::ObjDocument>(std::wstring(path.begin(), path.end()));
        doc->setSchema(0, std::make_shared<bvxsg::SCScene>());
        doc->setSchema(12, std::make_shared<bvxsg::SCSceneTopo>());
        doc->setSchema(8, std::make_shared<bvxsg::SCInfo>());
        benchmark::DoNotOptimize(doc->load(-1, 0, nullptr, nullptr));
    }
    reportFile(state, path);
}

void ReadWithAssimp(benchmark::State& state, const char* name)
{
    const std::string path = target(name);
    const auto& doc = document(static_cast<int>(state.range(0)));
    if (std::string(name).find(".obj") != std::string::npos) {
        bvxobj::OBJWriter().save(std::wstring(path.begin(), path.end()).c_str(), doc, nullptr, nullptr);
    } else {
        auto binary = std::make_shared<bvx::Preferences>();
        binary->add(std::make_shared<bvxsg::Int2Value>(L"Output : ", 0),
                    std::make_shared<bvx::RadioBtnGrpPrefUI>(L"Output", true));
        bvxstl::STLSaver().save(std::wstring(path.begin(), path.end()).c_str(), doc, binary, nullptr);
    }
    for (auto _ : state) {
        Assimp::Importer importer;
        benchmark::DoNotOptimize(importer.ReadFile(path, 0));
    }
    reportFile(state, path);
}

void ReadObjAssimp(benchmark::State& state) { ReadWithAssimp(state, "grid2.obj"); }
void ReadStlAssimp(benchmark::State& state) { ReadWithAssimp(state, "grid2.stl"); }

} // namespace

BENCHMARK(WriteObj)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
// Binary STL of the full model; ASCII (four times the bytes) of a tenth, to keep the run short.
BENCHMARK(WriteStl)->Args({1000000, 1})->Args({100000, 0})->Unit(benchmark::kMillisecond)->Iterations(1);
// The built-in reader welds with the unbalanced k-d tree, which a row-ordered tessellation turns
// into a deep chain: a smaller model keeps the run short (about 16 s for the full million).
BENCHMARK(ReadObjBuiltIn)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ReadObjAssimp)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ReadStlAssimp)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
