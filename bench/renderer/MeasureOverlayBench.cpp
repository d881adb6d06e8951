// Frame time and pick-pass time of the measurement overlays (smart measure and delta) with 0,
// 10, 100 and 1,000 stored linear results, made by the measure kind, over a 100k-triangle
// model on the headless context. The 0 case is the model alone. Each iteration draws the
// 0-result scene and the scene under test one after the other (in turns first), so that the
// counter "added_ms", the median of their differences, is the overlays' own share, steady
// against the load of the machine (a frame descheduled now and then moves it little);
// "added_cpu_ms" is the same for the CPU time of the drawing thread, which takes the
// overlays' draw calls one by one (the rasteriser threads' work is not in it, and while the
// model alone is drawn that thread mostly waits, so it can exceed "added_ms"). The time
// reported is the scene under test alone. Five repetitions give the median of each.
#include "BenchContext.h"
#include "renderer/Canvas.h"
#include "renderer/RenderContexts.h"
#include "renderer/manip/PickingHelper.h"
#include "renderer/manip/UCPickCanvas.h"
#include "renderer/measure/DeltaRenderer.h"
#include "renderer/measure/LinearMeasure.h"
#include "renderer/measure/SmartMeasureRenderer.h"
#include "renderer/tests/ViewSetUp.h"

#include "data/Font.h"
#include "data/SCAnalytics.h"
#include "framework/IUpdater.h"
#include "math/PlaneUtils.h"
#include "rendermodel/Font.h"
#include "rendermodel/MeasureRT.h"
#include "rendermodel/MeasureSettings.h"
#include "rendermodel/SCMeasure.h"
#include "rendertools/MeasureUtils.h"
#include "rendertools/PickFilters.h"
#include "testsupport/DocumentBuilder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr unsigned int kSize = 256;
constexpr int kTriangles = 100000;
typedef bvxmath::Tuple<float, 3> V3;

class NullUpdater : public bvx::IUpdater
{
public:
    void addView(bvx::IView*) override {}
    void update(bvx::IHint*) override {}
};

struct Scene
{
    std::shared_ptr<bvxgl::RCBitmap> context;
    bvxtest::TestDocument td;
    viewsetup::View view;
    std::shared_ptr<bvxgl::Canvas> canvas;
    std::shared_ptr<bvxgl::RBOPickCanvas> pickCanvas;
};

// A strip of kTriangles triangles zig-zagging over 0..1 x 0..1, with `results` linear results
// spread over it.
Scene* scene(int results)
{
    static std::map<int, std::unique_ptr<Scene>> scenes;
    auto& slot = scenes[results];
    if (slot)
        return slot.get();
    auto s = std::make_unique<Scene>();
    s->context = benchctx::sharedContext(kSize);
    if (!s->context)
        return nullptr;
    s->context->activate();
    bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Records);
    const int root = b.addNode(L"Root");
    b.setBox(root, V3(0, 0, 0), V3(1, 1, 0.01f));
    const int part = b.addNode(L"Part", root);
    b.setBox(part, V3(0, 0, 0), V3(1, 1, 0.01f));
    std::vector<V3> strip;
    const int columns = kTriangles / 2;
    for (int i = 0; i <= columns; ++i) {
        const float x = float(i) / float(columns);
        strip.push_back(V3(x, 0, 0.01f));
        strip.push_back(V3(x, 1, 0.01f));
    }
    b.addTriangleStrip(part, strip, b.addPlanarFace(part, V3(0, 0, 0.01f), V3(0, 0, 1)), b.addMaterial(0.6f, 0.6f, 0.6f));
    s->td = b.build();
    s->view = viewsetup::makeView(s->td, s->context, viewsetup::box(0, 0, 0, 1, 1, 0.01f), kSize, kSize);
    auto doc = s->view.doc;
    auto measure = std::make_shared<bvxgl::SCMeasure>();
    measure->deltaData = std::make_shared<bvxgl::DeltaMeasureData>();
    measure->m_settings->deltaDisplay = 0;
    doc->setSchema(measure->type(), measure);
    auto analytics = std::make_shared<bvxsg::SCAnalytics>();
    doc->setSchema(analytics->type(), analytics);

    auto factory = bvxgl::createRendererFactory();
    bvxsg::Font f;
    f.setName(L"Arial Unicode MS");
    auto font = std::make_shared<bvxgl::Font>(f);
    auto updater = std::make_shared<NullUpdater>();
    const int side = std::max(1, static_cast<int>(std::ceil(std::sqrt(double(results)))));
    for (int i = 0; i < results; ++i) {
        const float cell = 1.0f / float(side);
        const V3 a(cell * float(i % side) + 0.1f * cell, cell * float(i / side) + 0.3f * cell, 0.01f);
        const V3 e(a[0] + 0.7f * cell, a[1], a[2]);
        auto r = std::make_shared<bvxgl::MeasureRT>(bvxgl::MeasureRT::MT_LINEAR, bvxgl::SAVE_MEASURE);
        r->value = 0.7f * cell;
        r->plane = bvxmath::PlaneUtils::create(a, V3(0, 0, 1));
        const V3 label = bvxglutils::MeasureUtils::screenPoint(V3(a[0] + 0.35f * cell, a[1] + 0.3f * cell, a[2]),
                                                               s->view.renderer->camera);
        bvxgl::LinearMeasure(factory, doc, updater, font, r, a, e)
            .measure(static_cast<int>(label[0]), static_cast<int>(kSize) - static_cast<int>(label[1]), false);
    }
    s->view.renderer->postRenderers.insert(std::make_shared<bvxgl::SmartMeasureRenderer>(doc, factory, font));
    s->view.renderer->postRenderers.insert(std::make_shared<bvxgl::DeltaRenderer>(doc, factory, font));
    s->canvas = std::make_shared<bvxgl::Canvas>(s->context, doc);
    s->canvas->OnSize(0, 0, kSize, kSize);
    s->pickCanvas = std::make_shared<bvxgl::RBOPickCanvas>(s->context, doc);
    s->pickCanvas->OnSize(0, 0, kSize, kSize);
    s->view.renderer->pickCanvas = s->pickCanvas;
    slot = std::move(s);
    return slot.get();
}

// Wall and main-thread CPU seconds of one call of draw; every drawing road here ends in a
// glFinish or a read, so the wall time holds the rasteriser threads' work too.
struct Took
{
    double wall = 0.0;
    double cpu = 0.0;
};

double threadSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

template <class Draw> Took took(const Draw& draw)
{
    const double cpu = threadSeconds();
    const auto start = std::chrono::steady_clock::now();
    draw();
    Took t;
    t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    t.cpu = threadSeconds() - cpu;
    return t;
}

// Median of the values, in milliseconds.
double medianMs(std::vector<double> v)
{
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2] * 1e3;
}

// Times draw on the scene of state.range(0) results against the 0-result scene.
template <class Draw> void against0(benchmark::State& state, const Draw& draw)
{
    const int results = static_cast<int>(state.range(0));
    Scene* base = scene(0);
    Scene* s = scene(results);
    if (!base || !s) {
        state.SkipWithError("no headless GL context");
        return;
    }
    // The first draw builds the renderers of the model and the results: not part of the figure.
    draw(*base);
    draw(*s);
    std::vector<double> added, addedCpu;
    bool baseFirst = true;
    for (auto _ : state) {
        Took t0, t;
        if (baseFirst) {
            t0 = took([&] { draw(*base); });
            t = took([&] { draw(*s); });
        } else {
            t = took([&] { draw(*s); });
            t0 = took([&] { draw(*base); });
        }
        baseFirst = !baseFirst;
        state.SetIterationTime(t.wall);
        added.push_back(t.wall - t0.wall);
        addedCpu.push_back(t.cpu - t0.cpu);
    }
    state.counters["results"] = results;
    if (!added.empty()) {
        state.counters["added_ms"] = medianMs(added);
        state.counters["added_cpu_ms"] = medianMs(addedCpu);
    }
}

void BM_MeasureOverlayFrame(benchmark::State& state)
{
    against0(state, [](Scene& s) {
        s.canvas->Invalidate();
        s.canvas->OnDraw();
    });
}

void BM_MeasureOverlayPickPass(benchmark::State& state)
{
    auto filter = std::make_shared<bvxglutils::SmartHighlightFilter>(static_cast<bvxgl::PICKFLAGS>(63));
    against0(state, [&](Scene& s) {
        s.pickCanvas->Invalidate();
        bvxgl::PickingHelper::pick(s.pickCanvas, filter, nullptr, 0, kSize / 2, kSize / 2, 10);
    });
}

} // namespace

BENCHMARK(BM_MeasureOverlayFrame)
    ->Arg(0)->Arg(10)->Arg(100)->Arg(1000)
    ->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasureOverlayPickPass)
    ->Arg(0)->Arg(10)->Arg(100)->Arg(1000)
    ->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
