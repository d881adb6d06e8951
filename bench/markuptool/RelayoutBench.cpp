// One re-layout step of a dragged linear and of an angular dimension (the pointer moved by a
// pixel, the markup measured and laid out again, nothing drawn) among 1,000 stored markups,
// over a model of 100,000 nodes. The marker size (from the model's box, a walk of the whole
// tree) is worked out once per drag, as the manipulator does, and is not part of a step;
// BM_MarkerSize is that walk.
#include "plugins/markuptool/DimensionBuilders.h"
#include "plugins/markuptool/MarkupFields.h"
#include "plugins/markuptool/NoteMarkupBuilder.h"

#include "data/BBox.h"
#include "data/Font.h"
#include "data/SCInfo.h"
#include "data/SCSceneRT.h"
#include "datatools/BBoxUtils.h"
#include "datatools/DataTools.h"
#include "framework/IDocument.h"
#include "math/PlaneUtils.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/Font.h"
#include "rendermodel/RFactory.h"
#include "rendermodel/MeasureSettings.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderer.h"
#include "testsupport/DocumentBuilder.h"

#include <benchmark/benchmark.h>

namespace {

typedef bvxmath::Tuple<float, 3> V3;

struct Model
{
    bvxtest::TestDocument td;
    std::shared_ptr<bvx::DocumentImpl> doc;
    bvxmarkup::BuilderContext context;
    bvxmarkup::MarkupPtr linear, angular;
};

Model& model()
{
    static std::unique_ptr<Model> m;
    if (m)
        return *m;
    m = std::make_unique<Model>();
    bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Records);
    const int root = b.addNode(L"Root");
    b.setBox(root, V3(0, 0, 0), V3(1, 1, 1));
    int parent = root;
    for (int i = 1; i < 100000; ++i) {
        const int node = b.addNode(L"N", i % 100 == 1 ? root : parent);
        if (i % 100 == 1)
            parent = node;
        const float x = float(i % 1000) / 1000.0f;
        b.setBox(node, V3(x, 0, 0), V3(x + 0.001f, 0.001f, 0.001f));
    }
    m->td = b.build();
    m->doc = std::make_shared<bvx::DocumentImpl>();
    for (const auto& entry : m->td.schemas)
        m->doc->setSchema(entry.first, entry.second);
    bvxsgutils::DataTools::populateRuntime(m->td.scene, m->td.topo, m->td.pmi, m->td.rt, m->td.info->rootNode, -1);
    auto renderer = std::make_shared<bvxgl::SCRenderer>();
    renderer->camera = std::make_shared<bvxgl::Camera>();
    bvxsg::BBox box;
    box.min = V3(0, 0, 0);
    box.max = V3(1, 1, 1);
    box.valid = true;
    V3 centre;
    float radius = 1.0f;
    bvxsgutils::BBoxUtils::getSphere(box, centre, radius);
    bvxgl::CameraHelper::init(centre, radius, renderer->camera);
    bvxgl::CameraHelper::setViewport(800, 600, renderer->camera);
    bvxgl::CameraHelper::lookAt(box, renderer->camera);
    m->doc->setSchema(renderer->type(), renderer);
    auto measure = std::make_shared<bvxgl::SCMeasure>();
    measure->m_settings->m_textStyle = 1;  // labels at the pointer: no glyph metrics asked
    m->doc->setSchema(measure->type(), measure);
    auto markup = std::make_shared<bvxgl::SCMarkup>();
    m->doc->setSchema(markup->type(), markup);
    for (int i = 0; i < 1000; ++i) {
        auto r = std::make_shared<bvxgl::MeasureRT>(bvxgl::MeasureRT::MT_LINEAR, bvxgl::SAVE_MARKUP);
        r->points = {V3(0.001f * float(i), 0.2f, 0.5f), V3(0.001f * float(i) + 0.1f, 0.2f, 0.5f)};
        r->value = 0.1f;
        markup->markups.push_back(r);
    }
    m->linear = markup->markups[500];
    m->linear->plane = bvxmath::PlaneUtils::create(V3(0, 0, 0.5f), V3(0, 0, 1));
    m->angular = std::make_shared<bvxgl::MeasureRT>(bvxgl::MeasureRT::MT_ANGULAR, bvxgl::SAVE_MARKUP);
    m->angular->points = {V3(0.8f, 0.5f, 0.5f), V3(0.5f, 0.8f, 0.5f), V3(0.5f, 0.5f, 0.5f)};
    markup->markups.push_back(m->angular);
    bvxmarkup::fields::annotationPlane(*markup) = m->linear->plane;
    m->context.document = m->doc;
    m->context.factory = bvxgl::createRendererFactory();
    bvxsg::Font face;
    face.setName(L"Arial Unicode MS");
    m->context.font = std::make_shared<bvxgl::Font>(face);
    // The manipulator works the marker size out once per drag.
    m->context.size = bvxmarkup::markupSize(m->doc);
    return *m;
}

void BM_RelayoutLinear(benchmark::State& state)
{
    Model& m = model();
    int x = 400;
    for (auto _ : state) {
        bvxmarkup::clearMarkupGeometry(*m.linear);
        bvxmarkup::DimensionMarkupBuilder(m.context, m.linear, m.linear->points[0], m.linear->points[1])
            .buildLinear(x, 250, true);
        x = x == 400 ? 401 : 400;
    }
}

void BM_RelayoutAngular(benchmark::State& state)
{
    Model& m = model();
    int x = 500;
    for (auto _ : state) {
        bvxmarkup::clearMarkupGeometry(*m.angular);
        bvxmarkup::AngleDimensionBuilder(m.context, m.angular, m.angular->points[0], m.angular->points[1])
            .buildAngular(x, 250, true);
        x = x == 500 ? 501 : 500;
    }
}

void BM_MarkerSize(benchmark::State& state)
{
    Model& m = model();
    for (auto _ : state)
        benchmark::DoNotOptimize(bvxmarkup::markupSize(m.doc));
}

} // namespace

BENCHMARK(BM_MarkerSize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RelayoutLinear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RelayoutAngular)->Unit(benchmark::kMillisecond);
