// The canvas plug-ins against the renderer's standard canvas on the headless context, at 1M
// and 5M triangles of a test-builder document (1000 nodes, each a band of triangle strips in
// a cell of a grid): frame time (draw and glFinish), pick latency of the list pick canvases
// (after an invalidation, and from the kept image), and the upload (optimiser run) with its
// time and the memory it took per triangle (resident size growth: llvmpipe keeps buffers in
// system memory); beside them the floor, the same triangles in one buffer and one draw call.
// Under a tiny minimum time (the ctest run) the 5M case is left out.
#include "plugins/canvascommon/CanvasFactories.h"
#include "plugins/canvascommon/ListPickCanvases.h"
#include "plugins/canvascommon/VboCanvas.h"
#include "plugins/canvascommon/tests/ListScene.h"

#include "data/IndexInfo.h"
#include "data/PrimitiveInfo.h"
#include "data/SCSceneRes.h"
#include "data/VertexInfo.h"
#include "rendermodel/IRenderer.h"
#include "rendermodel/MaterialRenderers.h"

#include "../MinTime.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr unsigned int kSize = 512;
constexpr int kNodes = 1000;

using benchsupport::minTime;

double residentBytes()
{
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

std::shared_ptr<bvxgl::RCBitmap> sharedContext()
{
    static std::shared_ptr<bvxgl::RCBitmap> context;
    if (!context) {
        context = std::make_shared<bvxgl::RCBitmap>(kSize, kSize);
        if (!context->create())
            context.reset();
    }
    return context;
}

bvxtest::TestDocument grid(bvxtest::GeometryForm form, int triangles)
{
    bvxtest::DocumentBuilder b(form);
    const int root = b.addNode(L"Root");
    b.setBox(root, {-1, -1, -1}, {1, 1, 1});
    const int material = b.addMaterial(0.8f, 0.3f, 0.2f);
    int side = 1;
    while (side * side < kNodes)
        ++side;
    const float cell = 2.0f / float(side);
    const int perNode = triangles / kNodes;
    std::vector<bvxtest::P3> points(static_cast<std::size_t>(perNode + 2));
    for (int n = 0; n < kNodes; ++n) {
        const int node = b.addNode(L"", root);
        const float x0 = -1.0f + cell * float(n % side), y0 = -1.0f + cell * float(n / side);
        const float w = cell * 0.9f, h = cell * 0.9f;
        const int columns = (perNode + 2) / 2;
        for (int k = 0; k < perNode + 2; ++k)
            points[static_cast<std::size_t>(k)] =
                bvxtest::P3(x0 + w * float(k / 2) / float(columns), y0 + float(k % 2) * h, 0.0f);
        b.setBox(node, {x0, y0, 0}, {x0 + w, y0 + h, 0});
        b.addTriangleStrip(node, points, -1, material);
    }
    return b.build();
}

struct Scene
{
    bvxtest::TestDocument td;
    std::unique_ptr<bvxgl::ICanvasFactory> factory;
    listscene::View view;
    std::shared_ptr<bvxgl::ICanvas> canvas;
    double uploadSeconds = 0;
    double uploadBytes = 0;   // resident size growth over the upload
    double bufferBytes = 0;   // vertex and index data the list canvases keep in buffers
};

double bufferBytes(const bvxtest::TestDocument& td)
{
    double bytes = 0;
    if (!td.res)
        return 0;
    for (const auto& v : td.res->vertexBuffers)
        if (v)
            bytes += double(v->count) * bvxsg::VertexInfo::floatsPerVertex(v->type) * sizeof(float);
    for (const auto& i : td.res->indexBuffers)
        if (i)
            bytes += double(i->count) * sizeof(int);
    return bytes;
}

enum Kind { STANDARD = 0, LIST = 1, SHADER = 2 };

Scene* scene(Kind kind, int triangles)
{
    static std::map<std::pair<int, int>, std::unique_ptr<Scene>> scenes;
    auto& slot = scenes[{kind, triangles}];
    if (slot)
        return slot.get();
    auto context = sharedContext();
    if (!context)
        return nullptr;
    context->activate();
    auto s = std::make_unique<Scene>();
    s->td = grid(kind == STANDARD ? bvxtest::GeometryForm::Records : bvxtest::GeometryForm::Buffers, triangles);
    if (kind == STANDARD)
        s->factory = std::make_unique<bvxgl::BandCanvasFactory>();
    else
        s->factory = std::make_unique<bvxgllist::VboCanvasFactory>();
    const double before = residentBytes();
    const auto start = std::chrono::steady_clock::now();
    s->view = listscene::makeView(s->td, context, *s->factory, kSize, kSize, kind == SHADER);
    glFinish();
    s->uploadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    s->uploadBytes = residentBytes() - before;
    s->bufferBytes = bufferBytes(s->td);
    s->canvas = s->factory->createCanvas(context, s->view.doc);
    s->canvas->OnCreate();
    s->canvas->OnSize(0, 0, kSize, kSize);
    slot = std::move(s);
    return slot.get();
}

bool skipped(benchmark::State& state, int triangles)
{
    if (triangles >= 5000000 && minTime() < 0.1) {
        state.SkipWithError("5M triangles only with a real minimum time");
        return true;
    }
    return false;
}

// The scene of the case (kind, range(1) triangles); null when the case is skipped.
Scene* caseScene(benchmark::State& state, Kind kind)
{
    const int triangles = static_cast<int>(state.range(1));
    if (skipped(state, triangles))
        return nullptr;
    Scene* s = scene(kind, triangles);
    if (!s)
        state.SkipWithError("no headless GL context");
    return s;
}

void BM_Frame(benchmark::State& state)
{
    const Kind kind = static_cast<Kind>(state.range(0));
    const int triangles = static_cast<int>(state.range(1));
    Scene* s = caseScene(state, kind);
    if (!s)
        return;
    for (auto _ : state) {
        s->canvas->Invalidate();
        s->canvas->OnDraw();
    }
    state.SetLabel(kind == STANDARD ? "standard canvas" : kind == LIST ? "list canvas" : "shader canvas");
    state.counters["triangles"] = triangles;
    state.counters["upload_ms"] = s->uploadSeconds * 1e3;
    state.counters["rss_bytes/tri"] = s->uploadBytes / triangles;
    if (kind != STANDARD)
        state.counters["buffer_bytes/tri"] = s->bufferBytes / triangles;
}

// The floor: the list scene's vertices and strips in one interleaved buffer drawn by one
// glDrawElements, under the same frame state, lights, camera and material as the list canvas.
// range(0): 0 the strips as one triangle list, 1 the strips joined by primitive restart,
// 2 as 1 but unlit in one flat colour (the state of the unique-colour pick draw).
// What the canvases take above this is theirs; what this takes is the driver's.
struct Floor
{
    GLuint vertices = 0;
    GLuint indices = 0;
    GLsizei count = 0;
};

Floor makeFloor(const Scene& s, bool restart)
{
    Floor f;
    const bvxsg::SCSceneRes& res = *s.td.res;
    const bvxsg::VertexInfo& v = *res.vertexBuffers.getValue(0);
    const bvxsg::IndexInfo& in = *res.indexBuffers.getValue(0);
    std::vector<GLuint> out;
    for (int p = 0; p < res.meshPrimitives.size(); ++p) {
        const bvxsg::PrimitiveInfo& prim = res.meshPrimitives.getValue(p);
        const int* i = in.data.get() + prim.first;
        if (restart) {
            if (!out.empty())
                out.push_back(0xFFFFFFFFu);
            out.insert(out.end(), i, i + prim.count);
            continue;
        }
        for (int k = 0; k + 2 < prim.count; ++k) {
            // Every other strip triangle swaps two corners to keep the strip's winding.
            const bool odd = (k & 1) != 0;
            out.insert(out.end(), {GLuint(i[k + (odd ? 1 : 0)]), GLuint(i[k + (odd ? 0 : 1)]), GLuint(i[k + 2])});
        }
    }
    glGenBuffers(1, &f.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, f.vertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.count) * 6 * sizeof(float), v.data.get(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glGenBuffers(1, &f.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, f.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(out.size() * sizeof(GLuint)), out.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    f.count = GLsizei(out.size());
    return f;
}

void BM_Floor(benchmark::State& state)
{
    const int variant = static_cast<int>(state.range(0));
    const bool restart = variant >= 1;
    const int triangles = static_cast<int>(state.range(1));
    Scene* s = caseScene(state, LIST);
    if (!s)
        return;
    auto context = sharedContext();
    context->activate();
    if (restart && !GLEW_VERSION_3_1) {
        state.SkipWithError("no primitive restart in this driver");
        return;
    }
    const Floor f = makeFloor(*s, restart);
    const bvxgl::SCRenderer& r = *s->view.renderer;
    for (auto _ : state) {
        glClearColor(0.9f, 0.9f, 0.9f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_NORMALIZE);
        glEnable(GL_MULTISAMPLE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_BLEND);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        r.lightsRenderer->render();
        r.cameraRenderer->render();
        { bvxgl::MMaterialRenderer material(s->td.res->meshMaterials.getValue(0)); }
        if (variant == 2) {
            glDisable(GL_LIGHTING);
            glColor4ub(1, 2, 3, 4);
        }
        glBindBuffer(GL_ARRAY_BUFFER, f.vertices);
        glInterleavedArrays(GL_N3F_V3F, 0, nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, f.indices);
        if (restart) {
            glEnable(GL_PRIMITIVE_RESTART);
            glPrimitiveRestartIndex(0xFFFFFFFFu);
        }
        glDrawElements(restart ? GL_TRIANGLE_STRIP : GL_TRIANGLES, f.count, GL_UNSIGNED_INT, nullptr);
        glDisable(GL_PRIMITIVE_RESTART);
        if (variant == 2)
            glEnable(GL_LIGHTING);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDisable(GL_MULTISAMPLE);
        glFinish();
    }
    glDeleteBuffers(1, &f.vertices);
    glDeleteBuffers(1, &f.indices);
    static const char* const labels[] = {"floor: one triangle-list draw", "floor: one strip draw, primitive restart",
                                         "floor: one strip draw, unlit"};
    state.SetLabel(labels[variant]);
    state.counters["triangles"] = triangles;
}

// range(0): 0 pack buffer after an invalidation, 1 pack buffer from the kept image,
// 2 framebuffer after an invalidation, 3 selection mode.
void BM_Pick(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const int triangles = static_cast<int>(state.range(1));
    Scene* s = caseScene(state, LIST);
    if (!s)
        return;
    auto context = sharedContext();
    std::shared_ptr<bvxgl::IPickCanvas> pick;
    if (kind <= 1)
        pick = std::make_shared<bvxgllist::PBOPickCanvas>(context, s->view.doc);
    else if (kind == 2)
        pick = std::make_shared<bvxgllist::RBOPickCanvas>(context, s->view.doc);
    else
        pick = std::make_shared<bvxgllist::PickCanvas>(context, s->view.doc);
    pick->OnSize(0, 0, kSize, kSize);
    int hits = 0;
    // The kept-image case measures picks on an unchanged view: its image is drawn beforehand.
    pick->Set(0, 0, 3, 1);
    pick->OnDraw();
    for (auto _ : state) {
        if (kind != 1)
            pick->Invalidate();
        pick->Set(int(kSize) / 2 + 3, int(kSize) / 2 + 3, 3, 1);
        pick->OnDraw();
        glFinish();
        hits += pick->Get().empty() ? 0 : 1;
    }
    pick->OnDestroy();
    static const char* const labels[] = {"pack buffer, redrawn", "pack buffer, kept image", "framebuffer, redrawn",
                                         "selection mode"};
    state.SetLabel(labels[kind]);
    state.counters["triangles"] = triangles;
    state.counters["hit"] = benchmark::Counter(double(hits), benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(BM_Frame)
    ->ArgsProduct({{STANDARD, LIST, SHADER}, {1000000, 5000000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Floor)->ArgsProduct({{0, 1, 2}, {1000000, 5000000}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Pick)->ArgsProduct({{0, 1, 2, 3}, {1000000, 5000000}})->Unit(benchmark::kMillisecond)->UseRealTime();
