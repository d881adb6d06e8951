// The view tools' panes on a large assembly: a 100k-node tree (root, 100 subassemblies of 10
// groups of about 100 parts) with 200 model views on 20 parts, two attributes on every node.
// Targets: the model views tree's refill (its model) under 50 ms; the attribute grid's refresh
// for a new selection (rows and the caption's path) under 5 ms. The parent table the captions
// use is made once per document hint: measured on its own.
#include "plugins/attributetool/AttributeModel.h"
#include "plugins/viewlisttool/ViewTreeModel.h"

#include "data/SCSceneRT.h"
#include "framework/IDocument.h"
#include "testsupport/DocumentBuilder.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct LargeAssembly {
    LargeAssembly()
    {
        bvxtest::DocumentBuilder b;
        const int root = b.addNode(L"Root");
        std::vector<int> parts;
        int made = 1;
        for (int s = 0; s < 100 && made < 100000; ++s) {
            const int sub = b.addNode(L"Subassembly " + std::to_wstring(s), root);
            ++made;
            for (int g = 0; g < 10 && made < 100000; ++g) {
                const int group = b.addNode(L"Group " + std::to_wstring(g), sub);
                ++made;
                for (int p = 0; p < 98 && made < 100000; ++p, ++made)
                    parts.push_back(b.addNode(L"Part " + std::to_wstring(made), group));
            }
        }
        for (int key = 0; key < made; ++key) {
            b.addAttribute(key, L"Material", L"Steel");
            b.addAttribute(key, L"Number", std::to_wstring(key));
        }
        for (int n = 0; n < 20; ++n)
            for (int v = 0; v < 10; ++v)
                b.addView(parts[static_cast<std::size_t>(n) * (parts.size() / 20)], L"View", {}, {});
        selected = parts.back();
        doc = b.build();
        document = std::make_shared<bvx::IDocument>();
        for (const auto& [id, schema] : doc.schemas)
            document->setSchema(id, schema);
    }
    bvxtest::TestDocument doc;
    std::shared_ptr<bvx::IDocument> document;
    int selected = -1;
};

LargeAssembly& assembly()
{
    static LargeAssembly a;
    return a;
}

void BM_ViewTreeRefill(benchmark::State& state)
{
    bvxviews::ViewTreeModel model;
    model.setDocument(assembly().document);
    for (auto _ : state) {
        model.fill();
        benchmark::DoNotOptimize(model.items().size());
    }
    state.counters["items"] = static_cast<double>(model.items().size());
}
BENCHMARK(BM_ViewTreeRefill)->Unit(benchmark::kMillisecond);

void BM_AttributeSelectionRefresh(benchmark::State& state)
{
    bvxattr::AttributeModel model;
    model.setDocument(assembly().document);
    auto& nodes = assembly().doc.rt->selection.nodes;
    nodes.clear();
    nodes.insert(assembly().selected);
    for (auto _ : state) {
        model.showCurrentNode();
        benchmark::DoNotOptimize(model.caption().size());
    }
}
BENCHMARK(BM_AttributeSelectionRefresh)->Unit(benchmark::kMicrosecond);

void BM_AttributeParentTable(benchmark::State& state)
{
    bvxattr::AttributeModel model;
    for (auto _ : state)
        model.setDocument(assembly().document);
}
BENCHMARK(BM_AttributeParentTable)->Unit(benchmark::kMillisecond);

} // namespace
