// Growing a document's scene tables through resize, as after a large import: time, and the
// heap the grown columns hold.
#include "data/EntityType.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaResizer.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

namespace {

// Reports n / 4 entities of each of nodes, faces, edges and meshes, and n / 100 PMI.
class SplitResizer : public bvxsg::SchemaResizer
{
public:
    explicit SplitResizer(int n) : m_n(n) {}
    int lastKey(const short& kind) override
    {
        switch (kind) {
        case bvxsg::ET_NODE:
        case bvxsg::ET_FACE:
        case bvxsg::ET_EDGE:
        case bvxsg::ET_MESH: return m_n / 4 - 1;
        case bvxsg::ET_PMI: return m_n / 100 - 1;
        default: return -1;
        }
    }

private:
    int m_n;
};

struct Tables
{
    bvxsg::SCScene scene;
    bvxsg::SCSceneTopo topo;
    bvxsg::SCSceneRT rt;
    bvxsg::SCPmi pmi;

    void resize(int n)
    {
        scene.resize(std::make_shared<SplitResizer>(n));
        topo.resize(std::make_shared<SplitResizer>(n));
        rt.resize(std::make_shared<SplitResizer>(n));
        pmi.resize(std::make_shared<SplitResizer>(n));
    }
};

size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;   // small blocks and mmapped ones
}

// From empty tables to n entities.
void BM_ResizeGrow(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto tables = std::make_unique<Tables>();
        const size_t before = heapInUse();
        state.ResumeTiming();
        tables->resize(n);
        state.PauseTiming();
        bytes = heapInUse() - before;
        benchmark::DoNotOptimize(tables->topo.nodeTree.size());
        tables.reset();
        state.ResumeTiming();
    }
    state.counters["entities"] = n;
    state.counters["heap_bytes"] = static_cast<double>(bytes);
    state.counters["bytes_per_entity"] = static_cast<double>(bytes) / n;
}
BENCHMARK(BM_ResizeGrow)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A further resize after one more node was added to grown tables (each resize drops duplicate
// children of every deduplicated list again).
void BM_ResizeAfterOneNode(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Tables tables;
    tables.resize(n);
    int grown = n;
    for (auto _ : state) {
        grown += 4;
        tables.resize(grown);
    }
    state.counters["entities"] = n;
}
BENCHMARK(BM_ResizeAfterOneNode)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
