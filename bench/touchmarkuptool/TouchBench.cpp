// Frame time the touch tool adds on the headless context (llvmpipe): 500 finished strokes of
// 200 points each, drawn by the stroke renderer, and 50 notes of two lines made by the note
// builder and drawn by their text renderers, over a one-quad model. Each iteration draws the
// bare model and the model with the markup one after the other; "added_ms" is the median of
// the differences.
#include "../renderer/BenchContext.h"
#include "renderer/tests/ViewSetUp.h"

#include "plugins/touchmarkuptool/MarkupManipulator.h"
#include "plugins/touchmarkuptool/SCTouchMarkup.h"
#include "plugins/touchmarkuptool/TouchRenderers.h"

#include "data/SCView.h"
#include "framework/SCApplication.h"
#include "rendermodel/RFactory.h"
#include "rendermodel/SCRenderLists.h"
#include "rendertools/RenderDataTools.h"
#include "testsupport/DocumentBuilder.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>

namespace {

constexpr unsigned int kSize = 512;
typedef bvxmath::Tuple<float, 3> V3;

class Answers : public bvxtouch::INoteDialog
{
public:
    bool ask(const bvxtouch::NoteDialogPlace&, const std::wstring&, std::wstring& name, std::wstring& description) override
    {
        name = L"Note";
        description = L"Check the bore\nagainst drawing 4711";
        return true;
    }
};

struct Scene
{
    bvxtest::TestDocument td;
    viewsetup::View view;
    std::shared_ptr<bvxgl::IRenderer> camera;
    std::shared_ptr<bvxtouch::TouchMarkupPostRenderer> strokes;
};

Scene* scene()
{
    static std::unique_ptr<Scene> s;
    if (s)
        return s.get();
    auto context = benchctx::sharedContext(kSize);
    if (!context)
        return nullptr;
    context->activate();
    s = std::make_unique<Scene>();
    bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Records);
    const int root = b.addNode(L"Root");
    b.setBox(root, V3(0, 0, 0), V3(1, 1, 0.01f));
    b.addTriangleStrip(root, {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), V3(1, 1, 0)});
    s->td = b.build();
    s->td.set(std::make_shared<bvxsg::SCView>());
    s->view = viewsetup::makeView(s->td, context, viewsetup::box(0, 0, 0, 1, 1, 0.01f), kSize, kSize);
    auto doc = s->view.doc;
    auto markup = std::make_shared<bvxtouch::SCTouchMarkup>();
    doc->setSchema(bvxtouch::SID_TOUCH_MARKUP, markup);
    auto app = std::make_shared<bvx::SCApplication>();
    doc->setSchema(app->type(), app);

    // 500 wavy strokes of 200 points across the model.
    for (int i = 0; i < 500; ++i) {
        auto line = std::make_shared<bvxsg::Polyline>();
        const float y = 0.002f * float(i);
        for (int k = 0; k < 200; ++k) {
            const float x = 0.005f * float(k);
            line->points.push_back(V3(x, y + 0.01f * std::sin(0.2f * float(k + i)), 0.01f));
        }
        line->starts = {0, 200};
        bvxtouch::TouchStroke stroke;
        stroke.polylines.push_back(line);
        stroke.color = bvxmath::Tuple<float, 4>(float(i % 2), 0, float((i + 1) % 2), 1);
        stroke.lineWidth = 3.0f + float(i % 3) * 2.0f;
        markup->strokes.push_back(stroke);
    }
    // 50 notes through the manipulator's road (taps in note mode).
    auto tool = std::make_shared<bvxtouch::MarkupManipulator>(doc, nullptr, nullptr, std::make_shared<Answers>(),
                                                              bvxtouch::glyphMeasurer(L"Arial Unicode MS", 10));
    markup->active = true;
    for (int i = 0; i < 50; ++i) {
        markup->mode = bvxtouch::MODE_NOTE;
        const int x = 40 + 60 * (i % 8), y = 40 + 60 * (i / 8);
        tool->mouseButtonDown(bvxgl::NOT_CONSUMED, 1, bvxgl::BUTTON_LEFT, x, y);
        tool->mouseButtonUp(bvxgl::NOT_CONSUMED, 0, bvxgl::BUTTON_LEFT, x, y);
    }
    auto factory = bvxgl::createRendererFactory();
    s->camera = factory->createCameraRenderer(s->view.renderer->camera);
    s->strokes = std::make_shared<bvxtouch::TouchMarkupPostRenderer>(doc);
    return s.get();
}

double draw(Scene& s, bool markup)
{
    const auto start = std::chrono::steady_clock::now();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    s.camera->render();
    if (markup) {
        // The notes as the canvas draws texts: each under its placement.
        for (const auto& text : s.view.strip->textRenderers)
            if (text)
                text->render();
        s.strokes->render();
    }
    glFinish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_TouchMarkupFrame(benchmark::State& state)
{
    Scene* s = scene();
    if (!s) {
        state.SkipWithError("no headless GL context");
        return;
    }
    draw(*s, true);
    std::vector<double> added;
    for (auto _ : state) {
        const double t0 = draw(*s, false);
        const double t = draw(*s, true);
        state.SetIterationTime(t);
        added.push_back(t - t0);
    }
    state.counters["strokes"] = 500;
    state.counters["notes"] = double(s->view.strip->textRenderers.size()) / 2.0;
    if (!added.empty()) {
        std::nth_element(added.begin(), added.begin() + added.size() / 2, added.end());
        state.counters["added_ms"] = added[added.size() / 2] * 1e3;
    }
}

} // namespace

BENCHMARK(BM_TouchMarkupFrame)->UseManualTime()->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
