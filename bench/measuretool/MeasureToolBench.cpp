// The measuring tool's heavy steps. Profiles: a tessellated cylinder of 1M triangles (100k
// under a tiny minimum time, the ctest run) cut by three planes, each cut chained, straightened
// and sorted into lines and circles. Face report: one 800 x 600 picture of one face at a time,
// drawn off-screen by the standard canvas on the headless context and written as PNG; the
// resident memory growth over the run is reported beside the time.
#include "plugins/measuretool/AdvancedClipProfiler.h"
#include "plugins/measuretool/FaceReport.h"

#include "renderer/RenderContexts.h"
#include "data/SCSceneRT.h"
#include "datatools/PairVisibility.h"
#include "renderer/SCRenderInfra.h"
#include "renderer/tests/RendererDoubles.h"
#include "renderer/tests/ViewSetUp.h"

#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "rendermodel/SCClipping.h"
#include "testsupport/DocumentBuilder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using bvxtest::P3;

double minTime()
{
    std::ifstream in("/proc/self/cmdline");
    std::string arg;
    const std::string key = "--benchmark_min_time=";
    while (std::getline(in, arg, '\0'))
        if (arg.compare(0, key.size(), key) == 0)
            return std::atof(arg.c_str() + key.size());
    return 0.5;
}

long residentKb()
{
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Cylinder
{
    bvxtest::TestDocument td;
    std::shared_ptr<bvx::DocumentImpl> doc;
    std::shared_ptr<bvxgl::SCClipping> clipping;
};

// A closed tube of radius 1 and height 2 about the z axis: bands of strips around it.
Cylinder* cylinder(int triangles)
{
    static std::map<int, std::unique_ptr<Cylinder>> made;
    auto& slot = made[triangles];
    if (slot)
        return slot.get();
    auto c = std::make_unique<Cylinder>();
    const int around = 1000;
    const int bands = triangles / (2 * around);
    bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Records);
    const int root = b.addNode(L"Root");
    const int part = b.addNode(L"Tube", root);
    const int material = b.addMaterial(0.7f, 0.7f, 0.7f);
    for (int band = 0; band < bands; ++band) {
        const float z0 = -1.0f + 2.0f * float(band) / float(bands);
        const float z1 = -1.0f + 2.0f * float(band + 1) / float(bands);
        std::vector<P3> strip;
        for (int k = 0; k <= around; ++k) {
            const double a = 2.0 * M_PI * double(k % around) / around;
            const float x = float(std::cos(a)), y = float(std::sin(a));
            strip.push_back(P3(x, y, z0));
            strip.push_back(P3(x, y, z1));
        }
        b.addTriangleStrip(part, strip, -1, material);
    }
    c->td = b.build();
    bvxsgutils::DataTools::populateRuntime(c->td.scene, c->td.topo, c->td.pmi, c->td.rt, c->td.info->rootNode, -1);
    c->doc = std::make_shared<bvx::DocumentImpl>();
    for (const auto& entry : c->td.schemas)
        c->doc->setSchema(entry.first, entry.second);
    c->clipping = std::make_shared<bvxgl::SCClipping>();
    // Across the axis (one circle), and two along it (two lines each).
    c->clipping->planes = {bvxmath::Tuple<float, 4>(0, 0, 1, -0.3f), bvxmath::Tuple<float, 4>(1, 0, 0, -0.1f),
                           bvxmath::Tuple<float, 4>(0, 1, 0, -0.2f)};
    c->doc->setSchema(c->clipping->type(), c->clipping);
    slot = std::move(c);
    return slot.get();
}

void BM_SectionProfiles(benchmark::State& state)
{
    const int triangles = minTime() < 0.1 ? 100000 : 1000000;
    Cylinder* c = cylinder(triangles);
    bvxmeasure::AdvancedClipProfiler profiler(c->doc, 0.001f);
    for (auto _ : state)
        benchmark::DoNotOptimize(profiler.create(nullptr));
    int circles = 0;
    for (const bvxsg::Edge& e : c->clipping->profileRecords)
        circles += e.kind == bvxsg::Edge::KIND_CIRCLE;
    state.counters["triangles"] = triangles;
    state.counters["edges"] = double(c->clipping->profileRecords.size());
    state.counters["circles"] = circles;
}
BENCHMARK(BM_SectionProfiles)->Unit(benchmark::kMillisecond);

struct Faces
{
    std::shared_ptr<bvxgl::RCBitmap> context;
    bvxtest::TestDocument td;
    viewsetup::View view;
    std::unique_ptr<bvxmeasure::FacePictures> pictures;
    int faces = 0;
};

// Four cubes side by side, each side a face of its own.
Faces* faces()
{
    static std::unique_ptr<Faces> made;
    if (made)
        return made.get();
    auto f = std::make_unique<Faces>();
    f->context = std::make_shared<bvxgl::RCBitmap>(16, 16);
    if (!f->context->create())
        return nullptr;
    f->context->activate();
    bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Records);
    const int root = b.addNode(L"Root");
    const int material = b.addMaterial(0.8f, 0.3f, 0.2f);
    for (int cube = 0; cube < 4; ++cube) {
        const int node = b.addNode(L"Cube", root);
        const float x = 2.0f * float(cube);
        b.setBox(node, P3(x, 0, 0), P3(x + 1, 1, 1));
        const P3 corners[6][4] = {
            {{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}, {x + 1, 1, 0}}, {{x, 0, 1}, {x + 1, 0, 1}, {x, 1, 1}, {x + 1, 1, 1}},
            {{x, 0, 0}, {x, 1, 0}, {x, 0, 1}, {x, 1, 1}},         {{x + 1, 0, 0}, {x + 1, 1, 0}, {x + 1, 0, 1}, {x + 1, 1, 1}},
            {{x, 0, 0}, {x + 1, 0, 0}, {x, 0, 1}, {x + 1, 0, 1}}, {{x, 1, 0}, {x + 1, 1, 0}, {x, 1, 1}, {x + 1, 1, 1}}};
        for (const auto& quad : corners)
            b.addTriangleStrip(node, {quad[0], quad[1], quad[2], quad[3]}, b.addFace(node), material);
    }
    b.setBox(root, P3(0, 0, 0), P3(7, 1, 1));
    f->td = b.build();
    f->faces = f->td.topo->faces.size();
    f->view = viewsetup::makeView(f->td, f->context, viewsetup::box(0, 0, 0, 7, 1, 1), 800, 600);
    // The row filter the program's view installs: hidden faces are not drawn.
    f->td.rt->visibility.filter1.push_front(std::make_shared<bvxsgutils::MeshPairVisibility>(f->td.pmi, f->td.rt));
    auto infra = std::make_shared<bvxgl::SCRenderInfra>();
    infra->canvasFactory = std::make_shared<rdoubles::FakeCanvasFactory>();
    infra->renderContext = f->context;
    f->view.doc->setSchema(bvxsg::SID_RENDER_INFRA, infra);
    f->pictures = bvxmeasure::makeRendererPictures(f->view.doc);
    made = std::move(f);
    return made.get();
}

void BM_FaceReportPicture(benchmark::State& state)
{
    Faces* f = faces();
    if (!f) {
        state.SkipWithError("no headless GL context");
        return;
    }
    const std::string path = (std::filesystem::temp_directory_path() / "bench_face.png").string();
    f->pictures->write(0, path);  // the first frame builds the GL objects
    const long before = residentKb();
    int face = 0;
    bool ok = true;
    for (auto _ : state) {
        ok = f->pictures->write(face, path) && ok;
        face = (face + 1) % f->faces;
    }
    state.counters["rss_growth_kb"] = double(residentKb() - before);
    state.counters["written"] = ok ? 1 : 0;
    std::filesystem::remove(path);
}
BENCHMARK(BM_FaceReportPicture)->Unit(benchmark::kMillisecond);

} // namespace
