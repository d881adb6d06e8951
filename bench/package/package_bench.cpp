// The package writer on large models: the stripifier on 1M triangles, the whole preparation
// of a 1M-triangle, 10k-node document in both geometry forms (with the extra peak heap it
// takes per triangle), the de-duplication of the end points of 100k straight edges, and every
// section of that document written in the float and the quantized form.
#include "data/IndexInfo.h"
#include "data/Mesh.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/VertexInfo.h"
#include "data/Value.h"
#include "framework/IDocument.h"
#include "framework/Preferences.h"
#include "math/MatrixUtils.h"
#include "plugins/packagewriter/core/ExportDocument.h"
#include "plugins/packagewriter/core/PackageBuilder.h"
#include "plugins/packagewriter/core/PackageSections.h"
#include "plugins/packagewriter/core/PointIndex.h"
#include "plugins/packagewriter/core/TriangleStripper.h"
#include "testsupport/TestDocument.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <vector>

// ---------------------------------------------------------------- heap accounting

namespace {
// Bytes asked for through operator new and not yet freed. The 16 bytes that counted() adds to each
// block are left out.
std::atomic<long long> g_live{0};
// Highest value g_live has reached since a benchmark last stored its starting level here. Frees
// never lower it.
std::atomic<long long> g_peak{0};

// Puts the block's size in a 16-byte header and returns the address behind it, so that uncounted()
// can subtract the same amount without being told the size. Sixteen bytes, not just the size of a
// size_t, keep the returned address aligned to 16 whenever malloc's is. A request for zero bytes
// still gets a block of its own.
void* counted(std::size_t n)
{
    void* p = std::malloc(n + 16);
    if (!p)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(p) = n;
    // fetch_add returns the total from before the addition, so n is added again to get the total
    // with this block in it.
    const long long now = g_live.fetch_add(static_cast<long long>(n)) + static_cast<long long>(n);
    long long peak = g_peak.load();
    // A failed exchange loads the current g_peak into peak, so the loop tries again only while
    // this thread's total is still the higher one. Two threads allocating at once therefore cannot
    // replace a higher peak with a lower one.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) { }
    return static_cast<char*>(p) + 16;
}

void uncounted(void* p)
{
    // Deleting a null pointer is legal and must do nothing; there is no header in front of it to
    // read.
    if (!p)
        return;
    // free() needs the address malloc gave, which lies 16 bytes before the one the caller holds.
    char* base = static_cast<char*>(p) - 16;
    g_live.fetch_sub(static_cast<long long>(*reinterpret_cast<std::size_t*>(base)));
    std::free(base);
}
} // namespace

// The plain, array and sized forms are replaced together: a pointer from counted() that reached
// the library's own delete, or the reverse, would be freed at the wrong address. The sized deletes
// ignore their argument because the header already holds the size.
void* operator new(std::size_t n) { return counted(n); }
void* operator new[](std::size_t n) { return counted(n); }
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { uncounted(p); }

namespace {

constexpr int kAssemblies = 100;
constexpr int kPartsPerAssembly = 100;   // 10,101 nodes with the root
constexpr int kCellsX = 10, kCellsY = 5; // 100 triangles per part
constexpr int kTrianglesPerPart = 2 * kCellsX * kCellsY;
constexpr int kParts = kAssemblies * kPartsPerAssembly;
// 10,000 parts of 100 triangles make 1,000,000. The cast comes before the product, so the
// multiplication is done in long long.
constexpr long long kTriangles = static_cast<long long>(kParts) * kTrianglesPerPart;

// A grid of triangles (shared corners, one winding) as an index list from vertex `base`.
void gridTriangles(std::uint32_t base, std::vector<std::uint32_t>& out)
{
    // A row of cells has one more corner than it has cells: 11 vertices for 10 cells.
    const std::uint32_t cols = kCellsX + 1;
    for (std::uint32_t y = 0; y < kCellsY; ++y)
        for (std::uint32_t x = 0; x < kCellsX; ++x) {
            // The corners run around the cell, and both triangles share the diagonal a-c. With
            // base 0 the first cell has a=0, b=1, c=12, d=11 and gives 0,1,12 and 0,12,11; the
            // last cell's c is 65, the last of the part's 66 vertices.
            const std::uint32_t a = base + y * cols + x, b = a + 1, c = a + cols + 1, d = a + cols;
            out.insert(out.end(), {a, b, c, a, c, d});
        }
}

// Root -> 100 assemblies -> 100 parts each; every part holds 100 triangles of one material.
std::shared_ptr<bvx::IDocument> largeDocument(bool records)
{
    // The flag picks the geometry form: with records each part gets a mesh holding its own
    // vertices, without them all parts are index ranges in one shared pair of buffers. The node
    // tree is the same for both, so the two preparations can be compared.
    bvxtest::TestDocument d = bvxtest::makeEmptyDocument(records);
    bvxsg::SCSceneTopo& topo = *d.topo;
    // The root has to be the first node inserted, because rootNode and the tree below refer to it
    // by key 0.
    topo.nodes.insert(bvxsg::Node());
    d.info->rootNode = 0;
    bvxsg::MMaterial material;
    std::vector<int> parts;
    for (int a = 0; a < kAssemblies; ++a) {
        const int assembly = topo.nodes.insert(bvxsg::Node());
        topo.nodeTree.addChild(0, assembly);
        for (int p = 0; p < kPartsPerAssembly; ++p) {
            const int part = topo.nodes.insert(bvxsg::Node());
            topo.nodeTree.addChild(assembly, part);
            parts.push_back(part);
        }
    }
    const int verticesPerPart = (kCellsX + 1) * (kCellsY + 1);
    if (records) {
        bvxsg::SCScene& scene = *d.scene;
        scene.meshMaterials.insert(material);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            // One strip of 102 vertices: 100 triangles.
            auto mesh = std::make_shared<bvxsg::Mesh>();
            mesh->vertices.resize(kTrianglesPerPart + 2);
            // Consecutive vertices zigzag between y 0 and y 1 while x grows by one every second
            // vertex: (0,0), (0,1), (1,0), (1,1) and so on up to (50,1). The part's number serves
            // as z, so no two parts have a point in common.
            for (std::size_t v = 0; v < mesh->vertices.size(); ++v)
                mesh->vertices[v].position = bvxmath::Tuple<float, 3>(float(v / 2), float(v % 2), float(i));
            const int key = scene.meshes.insert(mesh);
            scene.meshMaterial.insert(key, 0, -1);
            topo.nodeMeshes.addChild(parts[i], key);
        }
    } else {
        bvxsg::SCSceneRes& res = *d.res;
        res.meshMaterials.insert(material);
        auto vertices = std::make_shared<bvxsg::VertexInfo>();
        vertices->type = bvxsg::VertexInfo::CONTENT_NV;
        vertices->count = verticesPerPart * kParts;
        // Six floats a vertex, 3,960,000 in all. The trailing parentheses set them to zero, so the
        // parts differ in their indices, not in their coordinates.
        vertices->data.reset(new float[static_cast<std::size_t>(vertices->count) * 6]());
        std::vector<std::uint32_t> indices;
        indices.reserve(static_cast<std::size_t>(kTriangles) * 3);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            bvxsg::PrimitiveInfo prim;
            prim.mode = 4;
            // Taken before gridTriangles() appends this part's indices, so it marks where they
            // begin. Part 2 starts at index 600, and its vertices start at 132.
            prim.first = static_cast<int>(indices.size());
            prim.count = kTrianglesPerPart * 3;
            gridTriangles(static_cast<std::uint32_t>(i * verticesPerPart), indices);
            const int key = res.meshPrimitives.insert(prim);
            res.meshIndexBuffer.insert(key, 0, -1);
            res.meshMaterial.insert(key, 0, -1);
            topo.nodeMeshes.addChild(parts[i], key);
        }
        // One index block serves every part. It is inserted only after the loop, but the
        // primitives are already linked to it as key 0, so it must be the first block in its
        // container; the same holds for the vertex block.
        auto block = std::make_shared<bvxsg::IndexInfo>();
        block->count = static_cast<int>(indices.size());
        block->data.reset(new int[indices.size()]);
        std::copy(indices.begin(), indices.end(), block->data.get());
        res.vertexBuffers.insert(vertices);
        res.indexBuffers.insert(block);
        res.indexBufferVertices.insert(0, 0, -1);
    }
    d.resizeAll();
    auto doc = std::make_shared<bvx::DocumentImpl>();
    for (const auto& entry : d.schemas)
        doc->setSchema(entry.first, entry.second);
    return doc;
}

// The grid is built before the timed loop. The library may call a benchmark function several times
// while it settles the number of iterations, so such setup lengthens the run but not the reported
// time.
void BM_Stripify1MTriangles(benchmark::State& state)
{
    // One large grid of 1M triangles, as one primitive.
    std::vector<std::uint32_t> indices;
    // Here cols counts vertices and rows counts cells: 1000 x 500 cells of two triangles make the
    // million. The x loop stops one short of cols because each cell also uses the column to its
    // right.
    const std::uint32_t cols = 1001, rows = 500;
    for (std::uint32_t y = 0; y < rows; ++y)
        for (std::uint32_t x = 0; x + 1 < cols; ++x) {
            const std::uint32_t a = y * cols + x, b = a + 1, c = a + cols + 1, d = a + cols;
            indices.insert(indices.end(), {a, b, c, a, c, d});
        }
    for (auto _ : state) {
        // Made anew in each pass, so the cost of its construction is part of the measured time.
        bvxpkg::TriangleStripper stripper(indices);
        std::vector<bvxpkg::PrimitiveGroup> groups;
        stripper.strip(groups);
        benchmark::DoNotOptimize(groups.data());
    }
    state.counters["triangles"] = static_cast<double>(indices.size() / 3);
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(indices.size() / 3));
}

void prepare(benchmark::State& state, bool records)
{
    const std::shared_ptr<bvx::IDocument> source = largeDocument(records);
    bvxpkg::ExportOptions options;
    long long extra = 0;
    for (auto _ : state) {
        const long long before = g_live.load();
        // Building the source may have left a higher peak behind. Starting again from the present
        // level makes the difference below count only what this pass adds on top of the source.
        g_peak.store(before);
        {
            bvxpkg::ExportDocumentBuilder builder(source, options);
            std::shared_ptr<bvx::IDocument> out = builder.build();
            benchmark::DoNotOptimize(out.get());
        }
        // Reading the peak after the builder and its result are gone is fine, since frees leave it
        // alone. The largest pass is kept; 50,000,000 extra bytes would show as 50 per triangle.
        extra = std::max(extra, g_peak.load() - before);
    }
    state.counters["triangles"] = static_cast<double>(kTriangles);
    state.counters["peak_bytes_per_triangle"] = static_cast<double>(extra) / static_cast<double>(kTriangles);
    state.SetItemsProcessed(state.iterations() * kTriangles);
}

void BM_PrepareRecords1MTriangles10kNodes(benchmark::State& state) { prepare(state, true); }
void BM_PrepareBuffers1MTriangles10kNodes(benchmark::State& state) { prepare(state, false); }

void BM_DedupePointsOf100kStraightEdges(benchmark::State& state)
{
    // Edges of a lattice: most end points are shared by several edges.
    const int edges = 100000;
    std::vector<bvxmath::Tuple<float, 3>> ends;
    ends.reserve(2 * edges);
    // A fixed seed gives the same edges in every run. It must not be zero, because the shifts and
    // xors below would then return zero forever.
    std::uint32_t s = 2463534242u;
    const auto rnd = [&s] {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    };
    for (int e = 0; e < edges; ++e) {
        // Coordinates are multiples of 0.5, which a float holds exactly, so ends that meet at one
        // lattice point compare equal without any tolerance.
        const float x = float(rnd() % 300) * 0.5f, y = float(rnd() % 300) * 0.5f, z = float(rnd() % 3);
        ends.emplace_back(x, y, z);
        ends.emplace_back(x + 0.5f, y, z);
    }
    std::size_t distinct = 0;
    for (auto _ : state) {
        bvxpkg::PointIndex index;
        index.reserve(ends.size());
        int next = 0;
        // A negative answer from find() means the point is new. It then takes the next number, so
        // the numbers run without gaps and next ends as the count of distinct points.
        for (const auto& p : ends)
            if (index.find(p) < 0)
                index.insert(p, next++);
        distinct = static_cast<std::size_t>(next);
        benchmark::DoNotOptimize(next);
    }
    state.counters["distinct_points"] = static_cast<double>(distinct);
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(ends.size()));
}

// Every section of the export document of the 1M-triangle, 10k-node model, in one form.
void writeSections(benchmark::State& state, bool quantized)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "bvx_package_bench";
    std::filesystem::create_directories(folder);
    bvxpkg::PackageInput in;
    in.folder = folder.wstring();
    in.source = largeDocument(true);
    in.options.mobile2Format = quantized;
    // The preparation stays outside the timed loop. The builder has to live until the loop is
    // over, because in.nodes points at the map it hands out.
    bvxpkg::ExportDocumentBuilder builder(in.source, in.options);
    in.exported = builder.build();
    in.nodes = &builder.nodeMap();
    in.home = bvxmath::MatrixUtils::createIdentity();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const bvxpkg::WrittenSections written = bvxpkg::writePackageSections(in);
        if (!written.ok)
            state.SkipWithError("a section was not written");
        // Asking the file system for the sizes is not part of writing, so the clock stands still
        // meanwhile. The sum restarts at zero in each pass and so reports one package, not all
        // passes together.
        state.PauseTiming();
        bytes = 0;
        for (const auto& s : written.sections)
            bytes += std::filesystem::file_size(std::filesystem::path(s.path));
        state.ResumeTiming();
    }
    // Both forms use the same folder, so it is removed to let the next run start with an empty
    // one.
    std::filesystem::remove_all(folder);
    state.counters["package_bytes"] = static_cast<double>(bytes);
    state.SetItemsProcessed(state.iterations() * kTriangles);
}

void BM_WriteSectionsFloat1MTriangles10kNodes(benchmark::State& state) { writeSections(state, false); }
void BM_WriteSectionsQuantized1MTriangles10kNodes(benchmark::State& state) { writeSections(state, true); }

// A whole save as the exporter makes it (the archive road, the second mobile format): work
// folder, preparation, sections, archive, rename. The document has no view, so the preview
// stays empty here.
void BM_SavePackage1MTriangles10kNodes(benchmark::State& state)
{
    const std::shared_ptr<bvx::IDocument> source = largeDocument(true);
    const std::filesystem::path target = std::filesystem::temp_directory_path() / "bvx_package_bench.brimvex";
    auto preferences = std::make_shared<bvx::Preferences>();
    preferences->add(std::make_shared<bvxsg::BoolValue>(L"BRIMVEX2_MOBILE_FORMAT", true), nullptr);
    long long extra = 0;
    for (auto _ : state) {
        const long long before = g_live.load();
        // Same accounting as in prepare(): the source document is already live and is not counted
        // as extra.
        g_peak.store(before);
        {
            bvxpkg::PackageBuilder builder(preferences, nullptr);
            if (!builder.writeArchive(target.wstring(), source))
                state.SkipWithError("the package was not written");
        }
        extra = std::max(extra, g_peak.load() - before);
    }
    // The size has to be read before the archive is removed in the next step.
    state.counters["package_bytes"] = static_cast<double>(std::filesystem::file_size(target));
    std::filesystem::remove(target);
    state.counters["peak_bytes_per_triangle"] = static_cast<double>(extra) / static_cast<double>(kTriangles);
    state.SetItemsProcessed(state.iterations() * kTriangles);
}

} // namespace

BENCHMARK(BM_Stripify1MTriangles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareRecords1MTriangles10kNodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareBuffers1MTriangles10kNodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DedupePointsOf100kStraightEdges)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSectionsFloat1MTriangles10kNodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSectionsQuantized1MTriangles10kNodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePackage1MTriangles10kNodes)->Unit(benchmark::kMillisecond);
