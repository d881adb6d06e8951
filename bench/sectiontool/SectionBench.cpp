// The sectioning tool on the headless context (llvmpipe here). Frame time of a model of 1M
// triangles (1000 meshes of 1000) with 0 to 3 capped planes: each capped plane draws the
// meshes twice more into the stencil. Target: three capped planes within 8 times the uncut
// frame. On an assembly of 100k nodes: an arrow-key step of the active plane and a triad drag
// step (targets: under 1 ms each; the model's box is taken once per move, not per step). A
// triad hover pick with the default pick canvas over the 1M triangles (target: under 16 ms), on
// the pick image as it is (0) and with the image drawn again first (1).
// Under a tiny minimum time (the ctest run) the models are 100 times smaller.
#include "plugins/sectiontool/ClipUpdators.h"
#include "plugins/sectiontool/MultiClipManipulator.h"
#include "plugins/sectiontool/SectionPlane.h"
#include "plugins/sectiontool/SectionTriad.h"

#include "data/SCInfo.h"
#include "math/MatrixUtils.h"
#include "renderer/Canvas.h"
#include "renderer/RenderContexts.h"
#include "renderer/manip/UCPickCanvas.h"
#include "renderer/tests/RendererDoubles.h"
#include "renderer/tests/ViewSetUp.h"
#include "rendermodel/InputCodes.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/Settings.h"
#include "rendermodel/Triad.h"
#include "testsupport/DocumentBuilder.h"

#include "../HeadlessContext.h"
#include "../MinTime.h"

#include <benchmark/benchmark.h>
#include <GL/gl.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr unsigned int kSize = 256;

using benchsupport::minTime;

bool quick() { return minTime() < 0.05; }

std::shared_ptr<bvxgl::RCBitmap> context() { return benchsupport::headlessContext(kSize); }

struct Scene
{
    bvxtest::TestDocument td;
    viewsetup::View view;
    std::shared_ptr<bvxgl::SCClipping> clipping = std::make_shared<bvxgl::SCClipping>();
    std::shared_ptr<bvxgl::SCTriad> triad = std::make_shared<bvxgl::SCTriad>();
    std::shared_ptr<bvxsection::MultiClipManipulator> manipulator;
};

// meshes x trianglesPerMesh triangles in a band of strips (drawn), or nodes empty nodes with
// boxes (an assembly to walk).
std::unique_ptr<Scene> makeScene(int meshes, int trianglesPerMesh, int nodes, const std::shared_ptr<bvxgl::RCBitmap>& gl)
{
    auto s = std::make_unique<Scene>();
    bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Records);
    const int root = b.addNode(L"Root");
    b.setBox(root, bvxtest::P3(-1, -1, -1), bvxtest::P3(1, 1, 1));
    const int material = b.addMaterial(0.8f, 0.3f, 0.2f);
    for (int m = 0; m < meshes; ++m) {
        const int node = b.addNode(L"", root);
        const float y0 = -1.0f + 2.0f * float(m) / float(meshes), y1 = y0 + 2.0f / float(meshes);
        b.setBox(node, bvxtest::P3(-1, y0, -0.3f), bvxtest::P3(1, y1, 0.3f));
        std::vector<bvxtest::P3> strip;
        for (int i = 0; i < trianglesPerMesh / 2 + 1; ++i) {
            const float x = -1.0f + 2.0f * float(i) / float(trianglesPerMesh / 2);
            strip.emplace_back(x, y0, 0.3f * x);
            strip.emplace_back(x, y1, 0.3f * x);
        }
        b.addTriangleStrip(node, strip, -1, material);
    }
    for (int n = 0; n < nodes; ++n) {
        const int node = b.addNode(L"", root);
        const float x = -1.0f + 2.0f * float(n % 100) / 100.0f;
        b.setBox(node, bvxtest::P3(x, -0.5f, -0.5f), bvxtest::P3(x + 0.02f, 0.5f, 0.5f));
    }
    s->td = b.build();
    s->view = viewsetup::makeView(s->td, gl, viewsetup::box(-1, -1, -1, 1, 1, 1), kSize, kSize);
    s->view.renderer->settings = std::make_shared<bvxgl::Settings>();
    s->view.doc->setSchema(bvxsg::SID_CLIPPING, s->clipping);
    s->view.doc->setSchema(bvxsg::SID_TRIAD, s->triad);
    s->triad->size = 1.0f;  // as the plug-in sizes it to the model
    s->manipulator = std::make_shared<bvxsection::MultiClipManipulator>(s->view.doc, nullptr);
    s->manipulator->init();
    return s;
}

void drawFrame(const Scene& s)
{
    bvxgl::Canvas canvas(std::make_shared<rdoubles::RecordingContext>(rdoubles::makeLog()), s.view.doc);
    canvas.Invalidate();
    canvas.OnDraw();
    glFinish();
}

void BM_CappedFrame(benchmark::State& state)
{
    const auto gl = context();
    if (!gl) {
        state.SkipWithError("no headless GL context");
        return;
    }
    const int meshes = quick() ? 100 : 1000;
    auto s = makeScene(meshes, quick() ? 100 : 1000, 0, gl);
    for (int type = 0; type < state.range(0); ++type)
        s->manipulator->addPlane(type, L"plane", nullptr);
    if (state.range(0) > 0)
        s->manipulator->toggleCap();
    drawFrame(*s);
    for (auto _ : state)
        drawFrame(*s);
    state.counters["planes"] = double(state.range(0));
    state.counters["triangles"] = double(meshes) * (quick() ? 100 : 1000);
}

// An assembly of many nodes with one XY plane.
std::unique_ptr<Scene> assembly(const std::shared_ptr<bvxgl::RCBitmap>& gl)
{
    auto s = makeScene(1, 100, quick() ? 1000 : 100000, gl);
    s->manipulator->addPlane(0, L"XYPlane", nullptr);
    return s;
}

void BM_KeyStep(benchmark::State& state)
{
    const auto gl = context();
    auto s = assembly(gl);
    bool up = true;
    for (auto _ : state) {
        s->manipulator->keyDown(bvxgl::NOT_CONSUMED, up ? bvxgl::KEY_UP : bvxgl::KEY_DOWN, 1, 0);
        up = !up;
    }
}

void BM_DragStep(benchmark::State& state)
{
    const auto gl = context();
    auto s = assembly(gl);
    if (!s->triad->triad) {
        state.SkipWithError("no triad");
        return;
    }
    s->triad->triad->displayFlags |= bvxgl::Triad::MOVED;
    bvxsection::ClipLinearUpdator updator(s->view.doc);  // one drag
    float dz = 0.01f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(updator.update(bvxmath::MatrixUtils::createTranslation(bvxmath::Tuple<float, 3>(0, 0, dz))));
        dz = -dz;
    }
}

void BM_TriadHover(benchmark::State& state)
{
    const auto gl = context();
    if (!gl) {
        state.SkipWithError("no headless GL context");
        return;
    }
    auto s = makeScene(quick() ? 100 : 1000, quick() ? 100 : 1000, 0, gl);
    s->manipulator->addPlane(0, L"XYPlane", nullptr);
    if (!s->triad->triad) {
        state.SkipWithError(("no triad, planes: " + std::to_string(s->clipping->planes.size())).c_str());
        return;
    }
    s->triad->triad->validator = std::make_shared<bvxsection::ClipTriadValidator>(s->view.doc);
    s->manipulator->ensureTriadRenderers();
    auto canvas = std::make_shared<bvxgl::PBOPickCanvas>(nullptr, s->view.doc);
    canvas->OnSize(0, 0, kSize, kSize);
    canvas->Invalidate();
    s->view.renderer->pickCanvas = canvas;
    int step = 0, onHandle = 0;
    for (auto _ : state) {
        const int x = 100 + (step * 7) % 56, y = 100 + (step * 13) % 56;
        ++step;
        if (state.range(0))
            canvas->Invalidate();  // the worst case: the pick image drawn again for the pick
        s->manipulator->mouseMotion(0, x, y);
        if (s->triad->triad->activeHandle != bvxgl::Triad::NO_HANDLE)
            ++onHandle;
    }
    state.counters["on a handle"] = step ? double(onHandle) / step : 0.0;
    canvas->OnDestroy();
}

} // namespace

BENCHMARK(BM_CappedFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TriadHover)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
