// Three load passes of a JT tree of 100 parts shown by 100 instances each (1M triangles in
// all, 100 strips a part): the time of the whole populate and the resident memory it adds,
// counted per triangle.
#include "plugins/jtreadbridge/JTDataPopulator.h"

#include "data/SCAttributes.h"
#include "data/SCFactory.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "jtkit/JtkEntityFactory.h"
#include "jtkit/JtkHierarchy.h"
#include "jtkit/JtkShape.h"
#include "math/MatrixUtils.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

using namespace bvxjt;

JtkAssembly* buildTree(int parts, int instances, int trianglesPerPart)
{
    JtkAssembly* root = JtkEntityFactory::createAssembly("root", 0, 1);
    int id = 2;
    for (int p = 0; p < parts; ++p) {
        JtkPart* part = JtkEntityFactory::createPart("part" + std::to_string(p), 0, id++);
        JtkTriStripSet* shape = JtkEntityFactory::createTriStripSet();
        const int strips = 100;
        const int perStrip = trianglesPerPart / strips + 2;
        std::vector<float> v(static_cast<std::size_t>(3 * perStrip)), n(static_cast<std::size_t>(3 * perStrip), 0.0f);
        for (int i = 0; i < perStrip; ++i) {
            v[3 * i] = float(i / 2);
            v[3 * i + 1] = float(i % 2);
            n[3 * i + 2] = 1.0f;
        }
        for (int s = 0; s < strips; ++s)
            shape->addPrimitive(v.data(), perStrip, n.data(), perStrip, nullptr, 0, nullptr, 0);
        part->addPolyShape(shape);
        JtkAssembly* group = JtkEntityFactory::createAssembly("group" + std::to_string(p), 0, id++);
        for (int i = 0; i < instances; ++i) {
            JtkInstance* instance = JtkEntityFactory::createInstance(part);
            instance->setId(id++);
            group->addChild(instance);
        }
        root->addChild(group);
    }
    return root;
}

void ThreePassesOfAMillionTriangles(benchmark::State& state)
{
    JtkHandle<JtkAssembly> root(buildTree(100, 100, 10000));
    double perTriangle = 0.0;
    for (auto _ : state) {
        auto f = bvxsg::createFactory();
        bvxjtread::JTSchemas s;
        s.res = std::dynamic_pointer_cast<bvxsg::SCSceneRes>(f->create(bvxsg::SID_SCENE_RES));
        s.topo = std::dynamic_pointer_cast<bvxsg::SCSceneTopo>(f->create(bvxsg::SID_SCENE_TOPO));
        s.pmi = std::dynamic_pointer_cast<bvxsg::SCPmi>(f->create(bvxsg::SID_PMI));
        s.attributes = std::dynamic_pointer_cast<bvxsg::SCAttributes>(f->create(bvxsg::SID_ATTRIBUTES));
        s.info = std::dynamic_pointer_cast<bvxsg::SCInfo>(f->create(bvxsg::SID_INFO));
        bvxjtread::JTModel model;
        model.major = 8;
        model.root = root.get();
        const auto unit = bvxmath::MatrixUtils::createScaling(bvxmath::Tuple<float, 3>(0.001f, 0.001f, 0.001f));
        const long before = residentKb();
        for (const bvxjtread::JTLoadPass pass : {bvxjtread::JTLoadPass{true, false, false},
                                                 bvxjtread::JTLoadPass{false, true, false},
                                                 bvxjtread::JTLoadPass{false, false, true}}) {
            bvxjtread::JTDataPopulator p(2, pass, model, s, unit, 0);
            benchmark::DoNotOptimize(p.populate(-1, true));
        }
        perTriangle = double(residentKb() - before) * 1024.0 / 1e6;
        benchmark::DoNotOptimize(s.topo->nodes.size());
    }
    state.counters["bytes_per_triangle"] = perTriangle;
}

} // namespace

BENCHMARK(ThreePassesOfAMillionTriangles)->Unit(benchmark::kMillisecond)->Iterations(1);
