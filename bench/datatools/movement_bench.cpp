// Dragging parts of a large assembly: every step recomputes the world matrices of the rows
// below the moved node.
#include <benchmark/benchmark.h>

#include "LargeAssembly.h"
#include "data/SCAnimation.h"
#include "data/SCInfo.h"
#include "datatools/MovementUtils.h"

namespace {

void moveNode(benchmark::State& state, int node)
{
    bvxtest::TestDocument d = benchdata::makeLargeAssembly();
    benchdata::populate(d);
    float x = 0.0f;
    for (auto _ : state) {
        x += 0.5f;
        bvxsgutils::MovementUtils::setLocalTransform(
            node, bvxmath::MatrixUtils::createTranslation(bvxmath::Tuple<float, 3>(x, 0, 0)),
            d.topo->nodeTree, d.topo->nodeTransform, d.scene, d.res, d.rt, d.info, d.animation);
        benchmark::DoNotOptimize(d.rt->mesh.rows.getValue(0).first[12]);
    }
    state.counters["meshRows"] = d.rt->mesh.rows.size();
}

} // namespace

static void BM_MoveRoot(benchmark::State& state)
{
    moveNode(state, 0);
}
BENCHMARK(BM_MoveRoot)->Unit(benchmark::kMillisecond);

// One part deep in the tree: the cost that stays is finding its place and its rows.
static void BM_MoveOnePart(benchmark::State& state)
{
    moveNode(state, benchdata::kGroups * (benchdata::kPartsPerGroup + 1) / 2 + 7);
}
BENCHMARK(BM_MoveOnePart)->Unit(benchmark::kMillisecond);

// Putting many moved parts back at once (after an exploded view): one part in every hundred.
static void BM_ResetManyMovedParts(benchmark::State& state)
{
    bvxtest::TestDocument d = benchdata::makeLargeAssembly();
    benchdata::populate(d);
    // Recorded as moved without moving them: the reset does the same work at every step.
    d.animation->homeTransforms = d.res->transforms;
    for (int node = 2; node < d.topo->nodes.size(); node += 100)
        d.animation->movedNodes.insert(node);
    for (auto _ : state) {
        bvxsgutils::MovementUtils::resetTransform(d.topo->nodeTree, d.topo->nodeTransform,
                                                  d.scene, d.res, d.rt, d.info, d.animation);
        benchmark::DoNotOptimize(d.rt->mesh.rows.getValue(0).first[12]);
    }
    state.counters["movedNodes"] = d.animation->movedNodes.size();
}
BENCHMARK(BM_ResetManyMovedParts)->Unit(benchmark::kMillisecond);
