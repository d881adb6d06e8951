// The first explode of generated assemblies (collection, graph stages, moves, runtime rows and
// camera fit): touching unit cubes on a grid, flat below the root or four levels deep. Time
// per explode, and the growth of the peak resident size per part.
// Targets: 2k parts under 0.2 s, 20k parts under 2 s.
#include "plugins/explodetool/ExplodeTool.h"

#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "datatools/DataTools.h"
#include "framework/HintCodes.h"
#include "framework/ui/Hint.h"
#include "framework/ui/IWDocument.h"
#include "rendermodel/Camera.h"
#include "rendermodel/SCRenderer.h"
#include "testsupport/DocumentBuilder.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <vector>

namespace {

typedef bvxmath::Tuple<float, 3> P3;

struct NoBase
{
};
class Document : public bvxui::IWDocument<NoBase>
{
};

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

struct Assembly
{
    Assembly(int parts, bool deep)
    {
        bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Buffers);
        const int root = b.addNode(L"Root");
        const int material = b.addMaterial(0.6f, 0.6f, 0.7f);
        // Four levels: root, five groups, five below each, five below those, then the parts.
        std::vector<int> leaves{root};
        if (deep)
            for (int level = 0; level < 3; ++level) {
                std::vector<int> next;
                for (int parent : leaves)
                    for (int g = 0; g < 5; ++g) {
                        const int n = b.addNode(L"Group", parent);
                        b.setTranslation(n, 0, 0, 0);
                        next.push_back(n);
                    }
                leaves.swap(next);
            }
        const int perLeaf = (parts + int(leaves.size()) - 1) / int(leaves.size());
        int made = 0;
        for (size_t l = 0; l < leaves.size() && made < parts; ++l)
            for (int i = 0; i < perLeaf && made < parts; ++i, ++made) {
                const float x = float(made % 32), y = float((made / 32) % 32), z = float(made / 1024);
                const int n = b.addNode(L"Cube", leaves[l]);
                b.setTranslation(n, x, y, z);
                const P3 lo(0, 0, 0), hi(1, 1, 1);
                b.addTriangles(n, {lo, P3(1, 0, 0), P3(0, 1, 0), P3(0, 0, 1), P3(1, 1, 0), P3(1, 0, 1), P3(0, 1, 1), hi, lo}, -1,
                               material);
            }
        b.doc().info->infoValue1 = 1;
        data = b.build();
        for (const auto& entry : data.schemas)
            document->setSchema(entry.first, entry.second);
        auto pmi = data.pmi ? data.pmi : std::make_shared<bvxsg::SCPmi>();
        bvxsgutils::DataTools::populateRuntime(data.res, data.topo, pmi, data.rt, data.info->rootNode, -1);
        renderer->camera = std::make_shared<bvxgl::Camera>();
        document->setSchema(bvxsg::SID_RENDERER, renderer);
        saved = data.res->transforms;
    }

    std::shared_ptr<bvx::IDocument> shared() const
    {
        return std::shared_ptr<bvx::IDocument>(document.get(), [](bvx::IDocument*) {});
    }

    bvxtest::TestDocument data;
    std::shared_ptr<Document> document = std::make_shared<Document>();
    std::shared_ptr<bvxgl::SCRenderer> renderer = std::make_shared<bvxgl::SCRenderer>();
    bvxsg::Container<int, bvxsg::Transform> saved;
};

void firstExplode(benchmark::State& state, bool deep)
{
    const int parts = int(state.range(0));
    Assembly a(parts, deep);
    long peakGrowth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        a.data.res->transforms = a.saved;
        auto tool = std::make_unique<bvxex::ExplodeTool>();
        bvxui::Hint shown(bvx::HINT_DOCUMENT_DISPLAYED, a.shared());
        a.document->setSchema(17677, nullptr);
        tool->OnUpdate(&shown);
        const long before = peakKb();
        state.ResumeTiming();
        tool->explode(a.shared());
        state.PauseTiming();
        peakGrowth = std::max(peakGrowth, peakKb() - before);
        benchmark::DoNotOptimize(tool->graph);
        tool.reset();
        state.ResumeTiming();
    }
    state.counters["parts"] = parts;
    state.counters["peak_growth_bytes_per_part"] = double(peakGrowth) * 1024.0 / parts;
}

void BM_ExplodeFlat(benchmark::State& state) { firstExplode(state, false); }
void BM_ExplodeFourLevels(benchmark::State& state) { firstExplode(state, true); }

BENCHMARK(BM_ExplodeFlat)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExplodeFourLevels)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
