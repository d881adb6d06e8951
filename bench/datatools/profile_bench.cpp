// Section profile of a 1M-triangle mesh: 1000 strips of 1000 triangles on a grid, cut across the
// strips, along one strip (every triangle of it cut, the cut points arriving in order along a
// line) and obliquely.
#include "datatools/ProfileUtils.h"

#include "data/Mesh.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "math/MatrixUtils.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

typedef bvxmath::Tuple<float, 3> P;

struct Grid
{
    std::shared_ptr<bvxsg::SCScene> scene = std::make_shared<bvxsg::SCScene>();
    std::shared_ptr<bvxsg::SCSceneRT> runtime = std::make_shared<bvxsg::SCSceneRT>();

    Grid(int strips, int trianglesPerStrip)
    {
        const auto identity = bvxmath::MatrixUtils::createIdentity();
        for (int j = 0; j < strips; ++j) {
            auto mesh = std::make_shared<bvxsg::Mesh>();
            mesh->vertices.reserve(static_cast<size_t>(trianglesPerStrip) + 2);
            for (int i = 0; i < trianglesPerStrip / 2 + 1; ++i) {
                mesh->vertices.push_back(bvxsg::VN{P(float(i), float(j), 0), P(0, 0, 1)});
                mesh->vertices.push_back(bvxsg::VN{P(float(i), float(j + 1), 0), P(0, 0, 1)});
            }
            const int key = scene->meshes.insert(mesh);
            runtime->mesh.rows.insert(bvxsg::RuntimeRow(identity, key));
        }
    }
};

const Grid& grid()
{
    static const Grid g(1000, 1000);
    return g;
}

void cut(benchmark::State& state, const bvxmath::Tuple<float, 4>& plane)
{
    const Grid& g = grid();
    size_t segments = 0;
    for (auto _ : state) {
        std::vector<float> coords;
        std::vector<int> segs;
        bvxsgutils::ProfileUtils::intersect(g.scene, g.runtime, plane, 1e-4f, nullptr, coords, segs);
        segments = segs.size() / 2;
        benchmark::DoNotOptimize(coords.data());
    }
    state.counters["segments"] = double(segments);
    state.SetItemsProcessed(state.iterations() * 1000000);
}

void BM_ProfileAcrossStrips(benchmark::State& state) { cut(state, {1, 0, 0, -250.5f}); }
void BM_ProfileAlongStrip(benchmark::State& state) { cut(state, {0, 1, 0, -500.5f}); }
void BM_ProfileOblique(benchmark::State& state) { cut(state, {0.6f, 0.8f, 0, -400.3f}); }

BENCHMARK(BM_ProfileAcrossStrips)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileAlongStrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileOblique)->Unit(benchmark::kMillisecond);

} // namespace
