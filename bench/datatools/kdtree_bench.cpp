// kd-tree inserts and range queries on random points and on sorted points (points along a
// line, as section cut points arrive), which turn the never-rebalanced tree into a chain.
#include "datatools/KdTree.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using Kd = bvxkd::Utils<float, 3>;

// Fills x, y, z triples packed in one vector. The generator starts from a fixed nonzero seed, so a
// given n yields the same points on each call; a zero state would stay zero under these shifts.
std::vector<float> makePoints(int n, bool sorted)
{
    std::vector<float> pts(static_cast<size_t>(n) * 3);
    std::uint32_t s = 2463534242u;
    auto rnd = [&s] {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // Coordinates run from 0 to 999.99 in steps of 0.01.
        return static_cast<float>(s % 100000) / 100.f;
    };
    for (int i = 0; i < n; ++i) {
        if (sorted) {
            pts[3 * i] = float(i) * 0.01f;
            pts[3 * i + 1] = 5.f;
            pts[3 * i + 2] = 0.f;
        } else {
            pts[3 * i] = rnd();
            pts[3 * i + 1] = rnd();
            pts[3 * i + 2] = rnd();
        }
    }
    return pts;
}

// The caller owns the returned tree and must pass it to Kd::destroy.
bvxkd::Tree<float, 3>* build(const std::vector<float>& pts)
{
    auto* tree = Kd::create();
    for (size_t i = 0; i < pts.size(); i += 3)
        Kd::insert(tree, &pts[i], nullptr);
    return tree;
}

void insertPoints(benchmark::State& state, bool sorted)
{
    const std::vector<float> pts = makePoints(static_cast<int>(state.range(0)), sorted);
    for (auto _ : state) {
        auto* tree = build(pts);
        benchmark::DoNotOptimize(tree->root);
        // Freed inside the timed loop, so the time per point includes teardown.
        Kd::destroy(tree);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void rangeQueries(benchmark::State& state, bool sorted)
{
    const std::vector<float> pts = makePoints(static_cast<int>(state.range(0)), sorted);
    auto* tree = build(pts);
    size_t q = 0;
    long found = 0;
    for (auto _ : state) {
        // Strides through the stored points, landing on the x of a triple: with 5000 points and q
        // = 1, 23757 % 15000 = 8757, which is point 2919.
        const float* p = &pts[(q * 3 * 7919) % pts.size() / 3 * 3];
        ++q;
        // Sorted points lie 0.01 apart, so this radius also reaches neighbours along the line.
        auto* set = Kd::nearest_range(tree, p, 0.02f);
        found += Kd::res_size(set);
        Kd::res_free(set);
    }
    benchmark::DoNotOptimize(found);
    Kd::destroy(tree);
    state.SetItemsProcessed(state.iterations());
}

void BM_KdInsertRandom(benchmark::State& state) { insertPoints(state, false); }
void BM_KdInsertSorted(benchmark::State& state) { insertPoints(state, true); }
void BM_KdRangeRandom(benchmark::State& state) { rangeQueries(state, false); }
void BM_KdRangeSorted(benchmark::State& state) { rangeQueries(state, true); }

BENCHMARK(BM_KdInsertRandom)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond);
// Counts stay small because in a chain each insert walks all earlier nodes: 5000 points take about
// 12.5 million steps.
BENCHMARK(BM_KdInsertSorted)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KdRangeRandom)->Arg(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KdRangeSorted)->Arg(5000)->Unit(benchmark::kMicrosecond);

} // namespace
