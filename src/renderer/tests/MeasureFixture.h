// A small document for the measure kinds: a 0.1 m cube part under a root node (metres), with
// one face row and one edge row that have topology and one face row without, a fixed camera
// looking down -z at a 400 x 300 view, millimetres and labels in the annotation plane, the measure, markup and usage tables, a recording
// renderer factory and updater, and the label font.
#pragma once

#include "data/Font.h"
#include "data/SCAnalytics.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCView.h"
#include "datatools/BBoxUtils.h"
#include "datatools/DataTools.h"
#include "framework/IDocument.h"
#include "framework/IHint.h"
#include "framework/IUpdater.h"
#include "math/PlaneUtils.h"
#include "rendermodel/Camera.h"
#include "testsupport/gl/StubContext.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/Font.h"
#include "rendermodel/IRenderContext.h"
#include "rendermodel/MeasureRT.h"
#include "rendermodel/MeasureSettings.h"
#include "rendermodel/SCMarkup.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderLists.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/MeasureUtils.h"
#include "rendertools/tests/FakeFactory.h"
#include "testsupport/DocumentBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace measurefixture {

typedef bvxmath::Tuple<float, 3> V3;
typedef bvxsg::PairT<bvxsg::EntityType, int> Pick;

inline Pick pick(int kind, int key) { return Pick(static_cast<bvxsg::EntityType>(kind), key); }

class RecordingUpdater : public bvx::IUpdater
{
public:
    void addView(bvx::IView*) override {}
    void update(bvx::IHint* hint) override
    {
        types.push_back(hint->getType());
        documents.push_back(hint->getDocument());
    }
    std::vector<short> types;
    std::vector<std::shared_ptr<bvx::IDocument>> documents;
};

using bvxtest::StubContext;

inline bool finite(const V3& p)
{
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

inline bool allFinite(const std::vector<V3>& points)
{
    for (const V3& p : points)
        if (!finite(p))
            return false;
    return true;
}

inline bool near(const V3& a, const V3& b, float tolerance = 1e-4f)
{
    return std::fabs(a[0] - b[0]) <= tolerance && std::fabs(a[1] - b[1]) <= tolerance &&
           std::fabs(a[2] - b[2]) <= tolerance;
}

struct Fixture
{
    static const unsigned kWidth = 400;
    static const unsigned kHeight = 300;

    explicit Fixture(bool withBounds = true)
    {
        bvxtest::DocumentBuilder b;
        root = b.addNode(L"Root");
        part = b.addNode(L"Part", root);
        if (withBounds) {
            b.setBox(root, V3(0, 0, 0), V3(0.1f, 0.1f, 0.1f));
            b.setBox(part, V3(0, 0, 0), V3(0.1f, 0.1f, 0.1f));
        }
        face = b.addPlanarFace(part, V3(0, 0, 0.1f), V3(0, 0, 1));
        const int red = b.addMaterial(1, 0, 0);
        b.addTriangleStrip(part, {V3(0, 0, 0.1f), V3(0.1f, 0, 0.1f), V3(0, 0.1f, 0.1f)}, face, red);
        edge = b.addEdge(part, face);
        b.addPolyline(part, {V3(0, 0, 0.1f), V3(0.1f, 0, 0.1f)}, edge, b.addLineMaterial(0, 0, 0));
        td = b.build();
        bvxsgutils::DataTools::populateRuntime(td.scene, td.topo, td.pmi, td.rt, td.info->rootNode, -1);
        faceRow = rowOf(td.rt->mesh.rowKeys3, face);
        edgeRow = rowOf(td.rt->polyline.rowKeys3, edge);
        // A mesh row of the part without a topology face.
        bareRow = td.rt->mesh.rows.insert(td.rt->mesh.rows.getValue(faceRow));
        td.rt->mesh.rowKeys1.insert(bareRow, part, -1);
        td.rt->mesh.rowKeys3.insert(bareRow, -1, -1);

        doc = std::make_shared<bvx::DocumentImpl>();
        for (const auto& entry : td.schemas)
            doc->setSchema(entry.first, entry.second);
        measure = std::make_shared<bvxgl::SCMeasure>();
        measure->deltaData = std::make_shared<bvxgl::DeltaMeasureData>();
        measure->m_settings->lengthUnit = bvxsg::SCInfo::UNIT_MILLIMETER;
        measure->m_settings->m_textStyle = 0;  // labels in the annotation plane
        markup = std::make_shared<bvxgl::SCMarkup>();
        analytics = std::make_shared<bvxsg::SCAnalytics>();
        renderer = std::make_shared<bvxgl::SCRenderer>();
        renderer->camera = std::make_shared<bvxgl::Camera>();
        renderer->renderContext = std::make_shared<StubContext>();
        aim();
        strip = std::make_shared<bvxgl::SCStripRenderer>();
        for (std::shared_ptr<bvxsg::Schema> s :
             std::vector<std::shared_ptr<bvxsg::Schema>>{measure, markup, analytics, renderer, strip})
            doc->setSchema(s->type(), s);

        factory = std::make_shared<fakes::FakeFactory>();
        updater = std::make_shared<RecordingUpdater>();
        bvxsg::Font f;
        f.setName(L"Arial Unicode MS");
        font = std::make_shared<bvxgl::Font>(f);
    }

    // The camera looks down -z at the cube.
    void aim()
    {
        bvxsg::BBox box;
        box.min = V3(0, 0, 0);
        box.max = V3(0.1f, 0.1f, 0.1f);
        box.valid = true;
        V3 centre;
        float radius = 1.0f;
        bvxsgutils::BBoxUtils::getSphere(box, centre, radius);
        bvxgl::CameraHelper::init(centre, radius, renderer->camera);
        bvxgl::CameraHelper::setViewport(kWidth, kHeight, renderer->camera);
        bvxgl::CameraHelper::lookAt(box, renderer->camera);
    }

    // Window position (y from the top) of a world point.
    void window(const V3& p, int& x, int& y) const
    {
        const V3 s = bvxglutils::MeasureUtils::screenPoint(p, renderer->camera);
        x = static_cast<int>(std::lround(s[0]));
        y = static_cast<int>(kHeight) - static_cast<int>(std::lround(s[1]));
    }

    // A plane through p facing the camera.
    static bvxmath::Tuple<float, 4> facing(const V3& p) { return bvxmath::PlaneUtils::create(p, V3(0, 0, 1)); }

    std::shared_ptr<bvxgl::MeasureRT> result(bvxgl::MeasureRT::MType type, float value, const V3& planePoint)
    {
        auto r = std::make_shared<bvxgl::MeasureRT>(type, static_cast<bvxgl::SaveMode>(measure->m_saveMode));
        r->value = value;
        r->plane = facing(planePoint);
        measure->value = value;
        measure->plane = r->plane;
        return r;
    }

    // The model's bounding-sphere radius.
    static float modelRadius() { return std::sqrt(3.0f) * 0.05f; }

    int events(const wchar_t* name) const
    {
        const std::wstring v = analytics->eventValue(name);
        return v.empty() ? 0 : std::stoi(v);
    }

    static int rowOf(const bvxsg::Container<int, int>& column, int value)
    {
        for (int i = 0; i < column.size(); ++i)
            if (column.getValue(i) == value)
                return i;
        return -1;
    }

    int root = -1, part = -1, face = -1, edge = -1;
    int faceRow = -1, edgeRow = -1, bareRow = -1;
    bvxtest::TestDocument td;
    std::shared_ptr<bvx::DocumentImpl> doc;
    std::shared_ptr<bvxgl::SCMeasure> measure;
    std::shared_ptr<bvxgl::SCMarkup> markup;
    std::shared_ptr<bvxsg::SCAnalytics> analytics;
    std::shared_ptr<bvxgl::SCRenderer> renderer;
    std::shared_ptr<bvxgl::SCStripRenderer> strip;
    std::shared_ptr<fakes::FakeFactory> factory;
    std::shared_ptr<RecordingUpdater> updater;
    std::shared_ptr<bvxgl::Font> font;
};

} // namespace measurefixture
