// Frame time with and without the shadow on the headless context (llvmpipe here): one mesh of
// about 1M triangles (a wavy grid strip, drawn by the renderer factory's mesh renderer), the
// shadow's two stencil passes drawing it a second time flattened. Target: the frame with the
// shadow under 2.2 times the frame without. Under a tiny minimum time (the ctest run) the mesh
// is 10k triangles, as building the large one takes longer than the run itself.
#include "plugins/shadowtool/ShadowGeometry.h"
#include "plugins/shadowtool/ShadowPostRenderer.h"

#include "data/Mesh.h"
#include "data/SCSceneRT.h"
#include "data/SchemaIds.h"
#include "framework/IDocument.h"
#include "math/MatrixUtils.h"
#include "rendermodel/Camera.h"
#include "rendermodel/HeadlessContext.h"
#include "rendermodel/IRenderer.h"
#include "rendermodel/IRendererFactory.h"
#include "rendermodel/RFactory.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCRenderLists.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/Settings.h"

#include "../MinTime.h"

#include <benchmark/benchmark.h>
#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

using benchsupport::minTime;

// One triangle strip of about `triangles` triangles: rows of a grid joined by degenerate
// triangles, over a gentle wave so the shadow has a shape.
std::shared_ptr<bvxsg::Mesh> waveStrip(int triangles)
{
    auto mesh = std::make_shared<bvxsg::Mesh>();
    const int columns = 500;
    const int rows = std::max(1, triangles / (2 * columns));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c <= columns; ++c)
            for (int k = 0; k < 2; ++k) {
                const float x = float(c) / columns * 10.0f, y = float(r + k) / rows * 10.0f;
                const float z = 2.0f + 0.5f * std::sin(x) * std::cos(y);
                mesh->vertices.push_back(bvxsg::VN{{x, y, z}, {0, 0, 1}});
            }
        mesh->vertices.push_back(mesh->vertices.back());  // degenerate joint to the next row
    }
    return mesh;
}

struct Scene
{
    explicit Scene(int triangles)
    {
        ok = context.create(512, 512);
        if (!ok)
            return;
        document = std::make_shared<bvx::DocumentImpl>();
        renderer = std::make_shared<bvxgl::SCRenderer>();
        renderer->settings = std::make_shared<bvxgl::Settings>();
        renderer->camera = std::make_shared<bvxgl::Camera>();
        document->setSchema(bvxsg::SID_RENDERER, renderer);
        document->setSchema(bvxsg::SID_CLIPPING, std::make_shared<bvxgl::SCClipping>());
        auto factory = bvxgl::createRendererFactory();
        auto strip = std::make_shared<bvxgl::SCStripRenderer>();
        strip->meshRenderers.push_back(factory->createMeshRenderer(waveStrip(triangles)));
        auto runtime = std::make_shared<bvxsg::SCSceneRT>();
        const int i = runtime->mesh.rows.insert(bvxsg::RuntimeRow(bvxmath::MatrixUtils::createIdentity(), 0));
        runtime->mesh.rowFlags.insert(i, 0, 0);
        runtime->mesh.rowKeys2.insert(i, -1, 0);
        document->setSchema(bvxsg::SID_SCENE_RT, runtime);
        document->setSchema(bvxsg::SID_STRIP_RENDERER, strip);
        model = strip->meshRenderers[0];
        bvxsg::BBox box;
        box.min = bvxmath::Tuple<float, 3>(0, 0, 1.5f);
        box.max = bvxmath::Tuple<float, 3>(10, 10, 2.5f);
        box.valid = true;
        geometry = std::make_shared<bvxshadow::ShadowGeometry>();
        geometry->build(box, document);
        shadow = std::make_shared<bvxshadow::ShadowPostRenderer>(document, geometry);
        shadow->setData(factory->createMeshRenderer(geometry->mesh()), nullptr);
    }

    void frame(bool withShadow)
    {
        glClearColor(0.85f, 0.85f, 0.85f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-9, 9, -9, 9, -50, 50);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(-60, 1, 0, 0);
        glTranslatef(-5, -5, -2);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        model->render();
        renderer->settings->shadow = withShadow;
        shadow->render();
        context.finish();
    }

    bvxgl::HeadlessContext context;
    bool ok = false;
    std::shared_ptr<bvx::IDocument> document;
    std::shared_ptr<bvxgl::SCRenderer> renderer;
    std::shared_ptr<bvxgl::IRenderer> model;
    std::shared_ptr<bvxshadow::ShadowGeometry> geometry;
    std::shared_ptr<bvxshadow::ShadowPostRenderer> shadow;
};

Scene& scene()
{
    static Scene s(minTime() < 0.1 ? 10000 : 1000000);
    return s;
}

void BM_Frame(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.ok) {
        state.SkipWithError("no headless GL context");
        return;
    }
    const bool withShadow = state.range(0) != 0;
    for (auto _ : state)
        s.frame(withShadow);
    state.SetLabel(withShadow ? "shadow on" : "shadow off");
}
BENCHMARK(BM_Frame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
