// Frame time of the markup renderer with 0, 100 and 1,000 stored notes of 20 characters in
// their colour, over a one-quad model on the headless context (llvmpipe). Each iteration
// draws the markups of an empty table and those under test one after the other; "added_ms"
// is the median of the differences. "renderers_per_frame" counts the renderers the factory
// made during the timed frames, per frame: an unchanged note makes none.
// GD&T entities are filed into the scene as PMI and drawn by the canvas: the second
// benchmark times the canvas frame with 0, 100 and 1,000 feature control frames (three cells,
// a leader and an arrow head each).
#include "../renderer/BenchContext.h"
#include "renderer/tests/ViewSetUp.h"

#include "plugins/markuptool/MarkupEntities.h"
#include "plugins/markuptool/MarkupRenderer.h"
#include "plugins/markuptool/NoteLayout.h"
#include "renderer/Canvas.h"

#include "data/Font.h"
#include "data/SCScene.h"
#include "math/MatrixUtils.h"
#include "rendermodel/Font.h"
#include "rendermodel/RFactory.h"
#include "rendermodel/SCMeasure.h"
#include "testsupport/DocumentBuilder.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

namespace {

constexpr unsigned int kSize = 512;
typedef bvxmath::Tuple<float, 3> V3;

// The standard factory, counting what the markup renderer asks of it.
class CountingFactory : public bvxgl::RFactory
{
public:
    std::shared_ptr<bvxgl::IRenderer> createMeshRenderer(std::shared_ptr<bvxsg::Mesh> mesh) override
    {
        ++made;
        return RFactory::createMeshRenderer(mesh);
    }
    std::shared_ptr<bvxgl::IRenderer> createPolylineRenderer(std::shared_ptr<bvxsg::Polyline> polyline) override
    {
        ++made;
        return RFactory::createPolylineRenderer(polyline);
    }
    std::shared_ptr<bvxgl::IRenderer> createTextRenderer(bvxgl::DCHandle dc, std::shared_ptr<bvxgl::Font> font,
                                                         const bvxsg::Text& text) override
    {
        ++made;
        return RFactory::createTextRenderer(dc, font, text);
    }
    long made = 0;
};

struct Scene
{
    bvxtest::TestDocument td;
    viewsetup::View view;
    std::shared_ptr<CountingFactory> factory = std::make_shared<CountingFactory>();
    std::shared_ptr<bvxmarkup::MarkupRenderer> renderer;
    std::shared_ptr<bvxgl::IRenderer> camera;
};

// The scene of n markups, made once by make (on the current shared context) and kept; null
// without a GL context.
template <class S, class Make> S* cached(std::map<int, std::unique_ptr<S>>& scenes, int n, Make make)
{
    auto& slot = scenes[n];
    if (slot)
        return slot.get();
    auto context = benchctx::sharedContext(kSize);
    if (!context)
        return nullptr;
    context->activate();
    slot = std::make_unique<S>();
    make(*slot, context);
    return slot.get();
}

// The one-quad model in 0..1 (its font, when it has one, is key 0), drawable.
template <class S> void quadModel(S& s, const std::shared_ptr<bvxgl::RCBitmap>& context, bool font)
{
    bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Records);
    const int root = b.addNode(L"Root");
    b.setBox(root, V3(0, 0, 0), V3(1, 1, 0.01f));
    b.addTriangleStrip(root, {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), V3(1, 1, 0)}, -1, b.addMaterial(0.7f, 0.7f, 0.7f));
    if (font) {
        bvxsg::Font face;
        face.setName(L"Arial Unicode MS");
        b.doc().scene->fonts.insert(face);
    }
    s.td = b.build();
    s.view = viewsetup::makeView(s.td, context, viewsetup::box(0, 0, 0, 1, 1, 0.01f), kSize, kSize);
}

Scene* scene(int notes)
{
    static std::map<int, std::unique_ptr<Scene>> scenes;
    return cached(scenes, notes, [notes](Scene& scene, const std::shared_ptr<bvxgl::RCBitmap>& context) {
        Scene* s = &scene;
        quadModel(scene, context, false);
        auto doc = s->view.doc;
        auto measure = std::make_shared<bvxgl::SCMeasure>();
        doc->setSchema(measure->type(), measure);
        auto markup = std::make_shared<bvxgl::SCMarkup>();
        doc->setSchema(markup->type(), markup);
        bvxmarkup::fields::palette(*markup) = {bvxmath::Tuple<float, 4>(0.8f, 0.1f, 0.1f, 1),
                                               bvxmath::Tuple<float, 4>(0.1f, 0.1f, 0.8f, 1)};
        const int side = std::max(1, static_cast<int>(std::ceil(std::sqrt(double(notes)))));
        const float cell = 1.0f / float(side);
        for (int i = 0; i < notes; ++i) {
            auto m = std::make_shared<bvxgl::MeasureRT>(static_cast<bvxgl::MeasureRT::MType>(0), bvxgl::SAVE_MEASURE);
            const V3 at(cell * float(i % side), cell * float(i / side) + 0.3f * cell, 0.02f);
            const std::wstring text = L"Note " + std::to_wstring(100000 + i) + L" checked!!";
            bvxmarkup::createNoteLines(doc, m, text.substr(0, 20), at, bvxmath::MatrixUtils::createIdentity(),
                                       20 * 0.03f * cell, 0.03f * cell);
            bvxmarkup::fields::colourIndex(*m) = i % 2;
            bvxmarkup::fields::colourHierarchy(*markup).addChild(i % 2, i);
            markup->markups.push_back(m);
        }
        bvxsg::Font face;
        face.setName(L"Arial Unicode MS");
        s->renderer = std::make_shared<bvxmarkup::MarkupRenderer>(doc, s->factory, std::make_shared<bvxgl::Font>(face));
        s->camera = s->factory->createCameraRenderer(s->view.renderer->camera);
    });
}

double draw(Scene& s)
{
    const auto start = std::chrono::steady_clock::now();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    s.camera->render();
    s.renderer->render();
    glFinish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_MarkupNotesFrame(benchmark::State& state)
{
    const int notes = static_cast<int>(state.range(0));
    Scene* base = scene(0);
    Scene* s = scene(notes);
    if (!base || !s) {
        state.SkipWithError("no headless GL context");
        return;
    }
    // The first frame makes the notes' renderers: not part of the figure.
    draw(*base);
    draw(*s);
    const long before = s->factory->made;
    std::vector<double> added;
    long frames = 0;
    for (auto _ : state) {
        const double t0 = draw(*base);
        const double t = draw(*s);
        state.SetIterationTime(t);
        added.push_back(t - t0);
        ++frames;
    }
    state.counters["notes"] = notes;
    state.counters["renderers_per_frame"] = frames ? double(s->factory->made - before) / double(frames) : 0.0;
    if (!added.empty()) {
        std::nth_element(added.begin(), added.begin() + added.size() / 2, added.end());
        state.counters["added_ms"] = added[added.size() / 2] * 1e3;
    }
}

// Answers every tolerance dialog with the same frame.
class FrameAnswers : public bvxmarkup::IGdtDialogs
{
public:
    bool datumFeature(const bvxmarkup::DialogPoint&, const bvxmarkup::DialogLimits&,
                      bvxmarkup::DatumFeatureAnswer&) override
    {
        return false;
    }
    bool datumTarget(const bvxmarkup::DialogPoint&, const bvxmarkup::DialogLimits&,
                     bvxmarkup::DatumTargetAnswer&) override
    {
        return false;
    }
    bool gtol(const bvxmarkup::DialogPoint&, const bvxmarkup::DialogLimits&, const std::wstring& name,
              bvxmarkup::GtolAnswer& answer) override
    {
        answer.name = name;
        answer.text = L"\u2316\n\u23000.1\u24C2\n\nA\n\n\n";
        answer.fontSize = L"10";
        return true;
    }
};

struct EntityScene
{
    bvxtest::TestDocument td;
    viewsetup::View view;
    std::shared_ptr<bvxgl::Canvas> canvas;
};

EntityScene* entityScene(int frames)
{
    static std::map<int, std::unique_ptr<EntityScene>> scenes;
    return cached(scenes, frames, [frames](EntityScene& scene, const std::shared_ptr<bvxgl::RCBitmap>& context) {
        EntityScene* s = &scene;
        quadModel(scene, context, true);
        const int font = 0;
        auto factory = bvxgl::createRendererFactory();
        const bvxmarkup::EntityDialogs dialogs{nullptr, std::make_shared<FrameAnswers>()};
        const int side = std::max(1, static_cast<int>(std::ceil(std::sqrt(double(frames)))));
        const float cell = 1.0f / float(side);
        const int kind = bvxmarkup::ENTITY_FEATURE_CF;
        for (int i = 0; i < frames; ++i) {
            const V3 anchor(cell * float(i % side), cell * float(i / side), 0.01f);
            const V3 p(anchor[0] + 0.2f * cell, anchor[1] + 0.1f * cell, 0.01f);
            std::shared_ptr<bvxmarkup::IMarkup> entity;
            bvxmarkup::createMarkupEntity(entity, factory, s->view.doc, anchor, bvxmath::Tuple<float, 4>(0, 0, 1, -0.01f),
                                          &kind, font, dialogs);
            auto placement = bvxmath::MatrixUtils::createIdentity();
            placement[12] = p[0], placement[13] = p[1], placement[14] = p[2];
            static_cast<bvxmarkup::IMarkupLeader&>(*entity).createWithLeader(
                0, 0, bvxmarkup::DialogPoint{}, bvxmarkup::DialogLimits{}, p, placement, bvxmarkup::makePick(0, -1));
        }
        s->canvas = std::make_shared<bvxgl::Canvas>(context, s->view.doc);
        s->canvas->OnSize(0, 0, kSize, kSize);
    });
}

void BM_GdtEntitiesFrame(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    EntityScene* s = entityScene(frames);
    if (!s) {
        state.SkipWithError("no headless GL context");
        return;
    }
    for (auto _ : state) {
        s->canvas->Invalidate();
        s->canvas->OnDraw();
    }
    state.counters["frames"] = frames;
    state.counters["text_rows"] = s->td.rt->text.rows.size();
}

} // namespace

BENCHMARK(BM_GdtEntitiesFrame)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_MarkupNotesFrame)
    ->Arg(0)->Arg(100)->Arg(1000)
    ->UseManualTime()->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
