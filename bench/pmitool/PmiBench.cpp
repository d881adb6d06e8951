// The PMI browser on large tables. Populate: the annotation model of 10k PMI (100 parts of 100
// PMI of mixed kinds) built and its boxes computed (target: under 300 ms); one search keystroke
// over those PMI and 50k text attributes (target: under 30 ms). The reference-plane pass on the
// headless context (llvmpipe here) over 100k mesh rows, 1000 of them reference planes (target:
// under 2 ms). Under a tiny minimum time (the ctest run) the tables are 100 times smaller.
#include "AnnotationModel.h"
#include "AnnotationSearch.h"
#include "RefPlanes.h"

#include "data/Materials.h"
#include "data/PMIRecords.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "data/Value.h"
#include "framework/IDocument.h"
#include "math/MatrixUtils.h"
#include "rendermodel/Camera.h"
#include "rendermodel/IRenderer.h"
#include "rendermodel/SCRenderLists.h"
#include "rendermodel/SCRenderer.h"
#include "testsupport/DocumentBuilder.h"

#include "../HeadlessContext.h"
#include "../MinTime.h"

#include <benchmark/benchmark.h>
#include <GL/gl.h>

#include <memory>
#include <string>

namespace {

using benchsupport::minTime;

int scaled(int n) { return minTime() < 0.05 ? n / 100 : n; }

struct Tables {
    std::shared_ptr<bvxsg::SCSceneTopo> topo;
    std::shared_ptr<bvxsg::SCPmi> pmi = std::make_shared<bvxsg::SCPmi>();
    int root = 0;
};

// parts x perPart PMI of the grouped kinds, five text attributes each.
const Tables& tables()
{
    static Tables t = [] {
        Tables t;
        bvxtest::DocumentBuilder b;
        t.root = b.addNode(L"Root");
        const int kinds[] = {0, 1, 2, 3, 4, 5, 8, 10, 13, 15, 16, 6};
        const int pmis = scaled(10000), parts = std::max(1, pmis / 100);
        std::vector<int> nodes;
        for (int p = 0; p < parts; ++p)
            nodes.push_back(b.addNode(L"Part " + std::to_wstring(p), t.root));
        t.topo = b.doc().topo;
        for (int k = 0; k < pmis; ++k) {
            auto record = std::make_shared<bvxsg::TessPMI>(bvxsg::PMI::PMIType(kinds[k % 12]));
            record->setName((L"Annotation " + std::to_wstring(k)).c_str());
            t.pmi->pmis.insert(record);
            t.pmi->nodePmis.addChild(nodes[std::size_t(k) % nodes.size()], k);
            for (int a = 0; a < 5; ++a) {
                const std::wstring value = L"Tolerance class H" + std::to_wstring(a) + L" Surface " + std::to_wstring(k);
                const int key = t.pmi->attributes.insert(
                    std::make_shared<bvxsg::StringValue>(L"Note", bvxsg::makeSharedString(value.c_str())));
                t.pmi->ints2.insert(key, k, -1);
            }
        }
        return t;
    }();
    return t;
}

void BM_Populate(benchmark::State& state)
{
    const Tables& t = tables();
    std::vector<bool> bits(std::size_t(t.pmi->pmis.size()), true);
    for (std::size_t k = 0; k < bits.size(); k += 3)
        bits[k] = false;
    for (auto _ : state) {
        bvxpmi::AnnotationModel model;
        model.build(*t.topo, *t.pmi, t.root);
        model.computeStates(bits);
        benchmark::DoNotOptimize(model.groupCount());
    }
    state.counters["pmi"] = double(t.pmi->pmis.size());
}
BENCHMARK(BM_Populate)->Unit(benchmark::kMillisecond);

// One keystroke: the text so far ("surface 12") against every attribute and name.
void BM_SearchKeystroke(benchmark::State& state)
{
    const Tables& t = tables();
    for (auto _ : state)
        benchmark::DoNotOptimize(bvxpmi::findMatches(L"SURFACE 12", *t.pmi));
    state.counters["attributes"] = double(t.pmi->attributes.size());
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

class Quad : public bvxgl::IRenderer
{
public:
    explicit Quad(float x) : m_x(x) {}
    void render() const override
    {
        glBegin(GL_QUADS);
        glNormal3f(0, 0, 1);
        glVertex3f(m_x, -1, 0);
        glVertex3f(m_x + 0.01f, -1, 0);
        glVertex3f(m_x + 0.01f, 1, 0);
        glVertex3f(m_x, 1, 0);
        glEnd();
    }

private:
    float m_x;
};

void BM_RefPlanePass(benchmark::State& state)
{
    if (!benchsupport::headlessContext(256)) {
        state.SkipWithError("no headless GL context");
        return;
    }
    const int rows = scaled(100000), planes = std::max(1, rows / 100);
    auto document = std::make_shared<bvx::DocumentImpl>();
    auto renderer = std::make_shared<bvxgl::SCRenderer>();
    renderer->camera = std::make_shared<bvxgl::Camera>();
    document->setSchema(renderer->type(), renderer);
    auto scene = std::make_shared<bvxsg::SCScene>();
    bvxsg::MMaterial grey;
    scene->meshMaterials.insert(grey);
    document->setSchema(scene->type(), scene);
    auto pmi = std::make_shared<bvxsg::SCPmi>();
    for (int p = 0; p < planes; ++p)
        pmi->pmis.insert(std::make_shared<bvxsg::TessPMI>(bvxsg::PMI::PMI_REFERENCE_PLANE));
    document->setSchema(pmi->type(), pmi);
    auto rt = std::make_shared<bvxsg::SCSceneRT>();
    rt->visibility.pmiVisible.assign(std::size_t(planes), true);
    rt->visibility.nodeVisible.assign(1, true);
    rt->appearance.materials.insert(0);
    rt->appearance.transparent.insert(0);
    auto strip = std::make_shared<bvxgl::SCStripRenderer>();
    // Every hundredth row a reference plane, the others the model's.
    for (int r = 0; r < rows; ++r) {
        strip->meshRenderers.push_back(std::make_shared<Quad>(-1.0f + 2.0f * float(r % 200) / 200.0f));
        const int i = rt->mesh.rows.insert(bvxsg::RuntimeRow(bvxmath::MatrixUtils::createIdentity(), r));
        rt->mesh.rowFlags.insert(i, 0, 0);
        rt->mesh.rowKeys1.insert(i, 0, -1);
        rt->mesh.rowKeys2.insert(i, r % 100 == 0 ? r / 100 : -1, -1);
        rt->mesh.rowKeys5.insert(i, 0, -1);
        rt->mesh.drawOrder.insert(i);
    }
    document->setSchema(rt->type(), rt);
    document->setSchema(strip->type(), strip);
    auto settings = std::make_shared<bvxpmi::PMISettings>();
    const bvxpmi::RefPlaneRenderer pass(document, settings);
    for (auto _ : state) {
        pass.render();
        glFinish();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_RefPlanePass)->Unit(benchmark::kMillisecond);

} // namespace

