// The move tool. A drag step of the triad (move functor, scene update, component-moved hint)
// moving a sub-assembly of 1k nodes in an assembly of 10k nodes, without drawing (target: under
// 16 ms). The hover of the pointer in move mode over a model of 1M triangles (1000 meshes of
// 1000) with the default pick canvas: the triad pick and the edge pick of one mouse move
// (target: each pick under 16 ms; the counter "picks" gives the picks a move makes), on the
// pick image as it is (0) and with the image drawn again first (1), as after a turn of the view.
// Under a tiny minimum time (the ctest run) the models are 10 times smaller.
#include "plugins/movetool/MoveCompManipulator.h"
#include "plugins/movetool/SCMoveComp.h"
#include "plugins/movetool/TriadPlacement.h"

#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "datatools/BBoxUtils.h"
#include "datatools/DataTools.h"
#include "framework/IFrame.h"
#include "framework/IDocument.h"
#include "math/MatrixUtils.h"
#include "renderer/RenderContexts.h"
#include "renderer/manip/UCPickCanvas.h"
#include "renderer/tests/ViewSetUp.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/Settings.h"
#include "rendermodel/Triad.h"
#include "testsupport/DocumentBuilder.h"

#include "../HeadlessContext.h"
#include "../MinTime.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using benchsupport::minTime;
typedef bvxmath::Tuple<float, 3> Vec3;

constexpr unsigned int kSize = 256;

bool quick() { return minTime() < 0.05; }

class Frame : public bvx::IFrame
{
public:
    explicit Frame(std::shared_ptr<bvx::IDocument> d) : document(std::move(d)) {}
    std::shared_ptr<bvx::IDocument> getDocument() const override { return document; }
    std::shared_ptr<bvx::IUpdater> getUpdater() const override { return nullptr; }
    bvx::HWND getView() const override { return nullptr; }
    std::shared_ptr<bvx::IDocument> document;
};

struct Session
{
    std::shared_ptr<bvx::IDocument> doc;
    std::shared_ptr<bvxgl::SCRenderer> renderer;
    std::shared_ptr<bvxgl::SCTriad> triads = std::make_shared<bvxgl::SCTriad>();
    std::shared_ptr<bvxmc::MoveCompManipulator> manipulator;
};

// The tables the tool adds on display, the move mode on with node selected and the triad on it.
void startMoving(Session& s, int node)
{
    s.doc->setSchema(bvxsg::SID_TRIAD, s.triads);
    s.doc->setSchema(bvxsg::SID_CLIPPING, std::make_shared<bvxgl::SCClipping>());
    s.doc->setSchema(bvxmc::SCMoveComp::TYPE, std::make_shared<bvxmc::SCMoveComp>());
    bvxmc::recordHomeState(s.doc);
    s.triads->size = 1.0f;
    auto rt = std::dynamic_pointer_cast<bvxsg::SCSceneRT>(s.doc->getSchema(bvxsg::SID_SCENE_RT));
    rt->selection.nodes.insert(node);
    s.manipulator = std::make_shared<bvxmc::MoveCompManipulator>(std::make_shared<Frame>(s.doc), nullptr);
    s.manipulator->init();
    s.manipulator->setActive(true);
    if (s.triads->triad)
        s.triads->triad->validator = std::make_shared<bvxmc::MoveTriadValidator>(s.doc);
}

// groups x leaves leaf parts (one triangle and a box each) below the root; the first group is
// the one that moves.
Session assembly(int groups, int leaves, int& moving)
{
    bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    b.setBox(root, Vec3(0, 0, 0), Vec3(0, 0, 0));
    const int material = b.addMaterial(0.8f, 0.3f, 0.2f);
    std::vector<int> assemblies{root};
    for (int g = 0; g < groups; ++g) {
        const int group = b.addNode(L"", root);
        b.setTranslation(group, 0, float(g) * 0.01f, 0);
        b.setBox(group, Vec3(0, 0, 0), Vec3(0, 0, 0));
        assemblies.push_back(group);
        if (g == 0)
            moving = group;
        for (int l = 0; l < leaves; ++l) {
            const int leaf = b.addNode(L"", group);
            const float x = float(l) * 0.001f;
            b.setTranslation(leaf, x, 0, 0);
            b.addTriangles(leaf, {Vec3(0, 0, 0), Vec3(0.001f, 0, 0), Vec3(0, 0.001f, 0)}, -1, material);
            b.setBox(leaf, Vec3(0, 0, 0), Vec3(0.001f, 0.001f, 0));
        }
    }
    bvxtest::TestDocument td = b.build();
    for (int a : assemblies)
        td.res->boxes.setValue(td.topo->nodeBox.getValue(a), bvxsg::BBox());
    bvxsgutils::BBoxUtils::update(td.res, td.topo, root);
    auto pmi = std::make_shared<bvxsg::SCPmi>();
    bvxsgutils::DataTools::populateRuntime(td.res, td.topo, pmi, td.rt, root, -1);
    td.info->infoValue1 = 1;
    Session s;
    auto doc = std::make_shared<bvx::DocumentImpl>();
    for (const auto& entry : td.schemas)
        doc->setSchema(entry.first, entry.second);
    doc->setSchema(bvxsg::SID_PMI, pmi);
    s.doc = doc;
    s.renderer = std::make_shared<bvxgl::SCRenderer>();
    s.renderer->camera = std::make_shared<bvxgl::Camera>();
    s.renderer->settings = std::make_shared<bvxgl::Settings>();
    bvxgl::CameraHelper::init(Vec3(0.5f, 0.05f, 0), 1.0f, s.renderer->camera);
    bvxgl::CameraHelper::setViewport(kSize, kSize, s.renderer->camera);
    doc->setSchema(bvxsg::SID_RENDERER, s.renderer);
    return s;
}

void BM_DragStep(benchmark::State& state)
{
    int moving = -1;
    Session s = assembly(10, quick() ? 100 : 1000, moving);
    startMoving(s, moving);
    if (!s.triads->triad || !(s.triads->triad->displayFlags & bvxgl::Triad::SHOWN)) {
        state.SkipWithError("no triad on the sub-assembly");
        return;
    }
    // The x arrow grabbed at the view's centre; each step drags one pixel back or forth.
    s.triads->triad->activeHandle = 0;
    const int x = int(kSize / 2), y = int(kSize / 2);
    s.manipulator->mouseButtonDown(bvxgl::NOT_CONSUMED, bvxgl::KEYFLAG_LBUTTON, bvxgl::BUTTON_LEFT, x, y);
    int step = 0;
    for (auto _ : state) {
        ++step;
        benchmark::DoNotOptimize(s.manipulator->mouseMotion(bvxgl::KEYFLAG_LBUTTON, x + (step & 1), y));
    }
    state.counters["nodes"] = double(10 * (quick() ? 100 : 1000));
}

std::shared_ptr<bvxgl::RCBitmap> context() { return benchsupport::headlessContext(kSize); }

// Counts the picks of the canvas it wraps.
class CountingPickCanvas : public bvxgl::PBOPickCanvas
{
public:
    using PBOPickCanvas::PBOPickCanvas;
    void Set(int x, int y, int size, unsigned short flags) override
    {
        ++picks;
        PBOPickCanvas::Set(x, y, size, flags);
    }
    long picks = 0;
};

void BM_TriadHover(benchmark::State& state)
{
    const auto gl = context();
    if (!gl) {
        state.SkipWithError("no headless GL context");
        return;
    }
    const int meshes = quick() ? 100 : 1000, triangles = quick() ? 100 : 1000;
    bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Records);
    const int root = b.addNode(L"Root");
    b.setBox(root, Vec3(-1, -1, -1), Vec3(1, 1, 1));
    const int material = b.addMaterial(0.8f, 0.3f, 0.2f);
    int first = -1;
    for (int m = 0; m < meshes; ++m) {
        const int node = b.addNode(L"", root);
        if (first < 0)
            first = node;
        const float y0 = -1.0f + 2.0f * float(m) / float(meshes), y1 = y0 + 2.0f / float(meshes);
        b.setBox(node, Vec3(-1, y0, -0.3f), Vec3(1, y1, 0.3f));
        std::vector<Vec3> strip;
        for (int i = 0; i < triangles / 2 + 1; ++i) {
            const float x = -1.0f + 2.0f * float(i) / float(triangles / 2);
            strip.emplace_back(x, y0, 0.3f * x);
            strip.emplace_back(x, y1, 0.3f * x);
        }
        b.addTriangleStrip(node, strip, -1, material);
    }
    b.doc().info->infoValue1 = 1;
    bvxtest::TestDocument td = b.build();
    viewsetup::View view = viewsetup::makeView(td, gl, viewsetup::box(-1, -1, -1, 1, 1, 1), kSize, kSize);
    view.renderer->settings = std::make_shared<bvxgl::Settings>();
    Session s;
    s.doc = view.doc;
    s.renderer = view.renderer;
    startMoving(s, first);
    auto canvas = std::make_shared<CountingPickCanvas>(nullptr, s.doc);
    canvas->OnSize(0, 0, kSize, kSize);
    canvas->Invalidate();
    s.renderer->pickCanvas = canvas;
    int step = 0;
    for (auto _ : state) {
        const int x = 100 + (step * 7) % 56, y = 100 + (step * 13) % 56;
        ++step;
        if (state.range(0))
            canvas->Invalidate();
        s.manipulator->mouseMotion(0, x, y);
    }
    state.counters["picks"] = step ? double(canvas->picks) / step : 0.0;
    state.counters["triangles"] = double(meshes) * triangles;
    canvas->OnDestroy();
}

} // namespace

BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TriadHover)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
