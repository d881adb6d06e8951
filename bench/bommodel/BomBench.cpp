// createBOM per strategy on a 20k-node assembly ten levels deep whose 10k screws are one
// instance group (listed all to all, as the import writes groups). Target: under 50 ms each.
#include "bommodel/BOMUtils.h"
#include "bommodel/SCBom.h"
#include "data/SCSceneTopo.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Root; 100 branches of nine nested sub-assemblies; at the bottom of each, 100 screws and 91
// parts of their own: 20001 nodes in walk order.
std::shared_ptr<bvxsg::SCSceneTopo> makeAssembly()
{
    auto topo = std::make_shared<bvxsg::SCSceneTopo>();
    auto add = [&](const std::wstring& name, int parent) {
        bvxsg::Node node;
        node.setName(name.c_str());
        const int key = topo->nodes.insert(node);
        if (parent >= 0)
            topo->nodeTree.addChild(parent, key);
        return key;
    };
    const int root = add(L"Root", -1);
    std::vector<int> screws;
    for (int b = 0; b < 100; ++b) {
        int parent = root;
        for (int level = 1; level <= 9; ++level)
            parent = add(L"Sub" + std::to_wstring(b) + L"_" + std::to_wstring(level), parent);
        for (int s = 0; s < 100; ++s)
            screws.push_back(add(L"Screw", parent));
        for (int p = 0; p < 91; ++p)
            add(L"Part" + std::to_wstring(b) + L"_" + std::to_wstring(p), parent);
    }
    topo->nodeTree.resizeToFitKey(topo->nodes.lastKey(), {});
    topo->nodePeers.resizeToFitKey(topo->nodes.lastKey());
    topo->nodePeers.join(screws);
    return topo;
}

const std::shared_ptr<bvxsg::SCSceneTopo>& assembly()
{
    static const std::shared_ptr<bvxsg::SCSceneTopo> topo = makeAssembly();
    return topo;
}

void BM_CreateBom(benchmark::State& state)
{
    const auto& topo = assembly();
    auto bom = std::make_shared<bvxsg::SCBom>(topo);
    bom->strategy = static_cast<int>(state.range(0));
    for (auto _ : state) {
        bom->cleanup();
        bvxsgutils::BOMUtils::createBOM(topo, bom, 0);
        benchmark::DoNotOptimize(bom->entryCount());
    }
    state.counters["entries"] = bom->entryCount();
    state.SetLabel(std::vector<const char*>{"part", "top", "subassembly", "structure", "all"}[state.range(0)]);
}
BENCHMARK(BM_CreateBom)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_LevelOfTree(benchmark::State& state)
{
    auto topo = assembly();
    std::vector<int> scratch;
    for (auto _ : state) {
        int count = 0;
        bvxsgutils::BOMUtils::getLevelofTree(count, topo, scratch);
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_LevelOfTree)->Unit(benchmark::kMillisecond);


} // namespace
