// The PMI browser's logic on large tables. Populate: the annotation model of 10k PMI (100 parts
// of 100 PMI of mixed kinds) built and its boxes computed (the whole pane: PaneBench.cpp); one
// search keystroke's matching over those PMI and 50k text attributes. The reference-plane pass on the
// headless context (llvmpipe here) over 100k mesh rows, 1000 of them reference planes (target:
// under 2 ms). Under a tiny minimum time (the ctest run) the tables are 100 times smaller.
#include "plugins/pmitool/AnnotationModel.h"
#include "plugins/pmitool/AnnotationSearch.h"
#include "plugins/pmitool/RefPlanes.h"

#include "PmiTables.h"

#include "data/Materials.h"
#include "data/PMIRecords.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "framework/IDocument.h"
#include "math/MatrixUtils.h"
#include "rendermodel/Camera.h"
#include "rendermodel/IRenderer.h"
#include "rendermodel/SCRenderLists.h"
#include "rendermodel/SCRenderer.h"

#include "../HeadlessContext.h"
#include "../MinTime.h"

#include <benchmark/benchmark.h>
#include <GL/gl.h>

#include <memory>
#include <string>

namespace {

using benchsupport::minTime;
using pmibench::scaled;
using pmibench::tables;

void BM_Populate(benchmark::State& state)
{
    const pmibench::Tables& t = tables();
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
    const pmibench::Tables& t = tables();
    for (auto _ : state)
        benchmark::DoNotOptimize(bvxpmi::findMatches(L"SURFACE 12", *t.pmi, nullptr));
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

