// Flattening a large assembly into runtime rows, as every load and every full refresh does.
#include <benchmark/benchmark.h>

#include "LargeAssembly.h"

static void BM_PopulateLargeAssembly(benchmark::State& state)
{
    bvxtest::TestDocument d = benchdata::makeLargeAssembly();
    for (auto _ : state) {
        benchdata::populate(d);
        benchmark::DoNotOptimize(d.rt->mesh.rows.size());
    }
    state.counters["meshRows"] = d.rt->mesh.rows.size();
    state.counters["nodes"] = d.topo->nodes.size();
    state.counters["appearances"] = d.rt->appearance.transparent.size();
}
BENCHMARK(BM_PopulateLargeAssembly)->Unit(benchmark::kMillisecond);
