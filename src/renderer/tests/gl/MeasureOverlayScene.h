// A headless view of a test-builder cube (0..0.1 m, camera looking down -z) with the measure,
// markup, usage and temporary-graphics tables, the smart measure and delta overlays in the
// renderer table, a unique-colour pick canvas, and helpers that commit measurements with the
// measure kinds, draw a frame through the standard canvas and count pixels of a colour.
#pragma once

#include "renderer/Canvas.h"
#include "renderer/manip/UCPickCanvas.h"
#include "renderer/measure/DeltaRenderer.h"
#include "renderer/measure/LinearMeasure.h"
#include "renderer/measure/SmartMeasureRenderer.h"
#include "../RendererDoubles.h"
#include "../ViewSetUp.h"

#include "data/Font.h"
#include "data/SCAnalytics.h"
#include "data/SCTempGraphics.h"
#include "data/SchemaIds.h"
#include "framework/IHint.h"
#include "framework/IUpdater.h"
#include "math/PlaneUtils.h"
#include "rendermodel/Font.h"
#include "rendermodel/MeasureRT.h"
#include "rendermodel/MeasureSettings.h"
#include "rendermodel/RFactory.h"
#include "rendermodel/SCMarkup.h"
#include "rendermodel/SCMeasure.h"
#include "rendertools/MeasureUtils.h"
#include "rendertools/VecOps.h"
#include "testsupport/DocumentBuilder.h"
#include "testsupport/gl/GLTest.h"

#include <GL/glew.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace measurescene {

typedef bvxmath::Tuple<float, 3> V3;
typedef std::array<int, 3> RGB;

class NullUpdater : public bvx::IUpdater
{
public:
    void addView(bvx::IView*) override {}
    void update(bvx::IHint*) override {}
};

// 0..255 of a colour channel.
inline int byte(float c) { return static_cast<int>(std::lround(c * 255.0f)); }
inline RGB rgb(const bvxmath::Tuple<float, 4>& c) { return {byte(c[0]), byte(c[1]), byte(c[2])}; }

class Scene : public bvxtest::GLTest
{
protected:
    static const int kW = 400;
    static const int kH = 300;

    Scene() : GLTest(kW, kH) {}

    void SetUp() override
    {
        GLTest::SetUp();
        bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Records);
        const int root = b.addNode(L"Root");
        b.setBox(root, V3(0, 0, 0), V3(0.1f, 0.1f, 0.1f));
        part = b.addNode(L"Cube", root);
        b.setBox(part, V3(0, 0, 0), V3(0.1f, 0.1f, 0.1f));
        const int grey = b.addMaterial(0.6f, 0.6f, 0.6f);
        front = b.addPlanarFace(part, V3(0, 0, 0.1f), V3(0, 0, 1));
        b.addTriangleStrip(part, {V3(0, 0, 0.1f), V3(0.1f, 0, 0.1f), V3(0, 0.1f, 0.1f), V3(0.1f, 0.1f, 0.1f)}, front,
                           grey);
        const std::vector<std::vector<V3>> others = {
            {{0, 0, 0}, {0, 0.1f, 0}, {0.1f, 0, 0}, {0.1f, 0.1f, 0}},
            {{0.1f, 0, 0}, {0.1f, 0.1f, 0}, {0.1f, 0, 0.1f}, {0.1f, 0.1f, 0.1f}},
            {{0, 0, 0}, {0, 0, 0.1f}, {0, 0.1f, 0}, {0, 0.1f, 0.1f}},
            {{0, 0.1f, 0}, {0, 0.1f, 0.1f}, {0.1f, 0.1f, 0}, {0.1f, 0.1f, 0.1f}},
            {{0, 0, 0}, {0.1f, 0, 0}, {0, 0, 0.1f}, {0.1f, 0, 0.1f}},
        };
        for (const auto& f : others)
            b.addTriangleStrip(part, f, b.addPlanarFace(part, f[0], V3(0, 0, 1)), grey);
        if (withCover) {
            // A dark plate just in front of the left half of the front face.
            const int cover = b.addNode(L"Cover", root);
            const float z = 0.103f;
            b.addTriangleStrip(cover, {V3(0, 0, z), V3(0.05f, 0, z), V3(0, 0.1f, z), V3(0.05f, 0.1f, z)},
                               b.addPlanarFace(cover, V3(0, 0, z), V3(0, 0, 1)), b.addMaterial(0.2f, 0.2f, 0.2f));
        }
        td = b.build();
        view = viewsetup::makeView(td, nullptr, viewsetup::box(-0.02f, -0.02f, 0, 0.12f, 0.12f, 0.1f), kW, kH);
        doc = view.doc;
        for (int i = 0; i < td.rt->mesh.rows.size(); ++i)
            if (td.rt->mesh.rowKeys3.getValue(i) == front)
                frontRow = i;

        measure = std::make_shared<bvxgl::SCMeasure>();
        measure->deltaData = std::make_shared<bvxgl::DeltaMeasureData>();
        measure->m_settings->deltaDisplay = 0;
        markup = std::make_shared<bvxgl::SCMarkup>();
        graphics = std::make_shared<bvxsg::SCTempGraphics>();
        doc->setSchema(measure->type(), measure);
        doc->setSchema(markup->type(), markup);
        doc->setSchema(graphics->type(), graphics);
        { auto analytics = std::make_shared<bvxsg::SCAnalytics>(); doc->setSchema(analytics->type(), analytics); }

        factory = bvxgl::createRendererFactory();
        bvxsg::Font f;
        f.setName(L"Arial Unicode MS");
        font = std::make_shared<bvxgl::Font>(f);
        smart = std::make_shared<bvxgl::SmartMeasureRenderer>(doc, factory, font);
        delta = std::make_shared<bvxgl::DeltaRenderer>(doc, factory, font);
        view.renderer->postRenderers.insert(smart);
        view.renderer->postRenderers.insert(delta);
        pickCanvas = std::make_shared<bvxgl::RBOPickCanvas>(nullptr, doc);
        pickCanvas->OnSize(0, 0, kW, kH);
        view.renderer->pickCanvas = pickCanvas;
    }

    // Window position (y from the top) of a world point.
    void window(const V3& p, int& x, int& y) const
    {
        const V3 s = bvxglutils::MeasureUtils::screenPoint(p, view.renderer->camera);
        x = static_cast<int>(std::lround(s[0]));
        y = kH - static_cast<int>(std::lround(s[1]));
    }

    // A fresh result whose plane faces the camera through p (as the smart tool leaves it).
    std::shared_ptr<bvxgl::MeasureRT> result(bvxgl::MeasureRT::MType type, float value, const V3& p)
    {
        auto r = std::make_shared<bvxgl::MeasureRT>(type, bvxgl::SAVE_MEASURE);
        r->value = value;
        r->plane = bvxmath::PlaneUtils::create(p, V3(0, 0, 1));
        measure->value = value;
        measure->plane = r->plane;
        return r;
    }

    // A linear dimension from a to b committed by the measure kind, its label at labelAt.
    std::shared_ptr<bvxgl::MeasureRT> linear(const V3& a, const V3& b, const V3& labelAt)
    {
        using namespace bvxglutils::vec;
        auto r = result(bvxgl::MeasureRT::MT_LINEAR, length(b - a), a);
        int x, y;
        window(labelAt, x, y);
        bvxgl::LinearMeasure(factory, doc, updater, font, r, a, b).measure(x, y, false);
        return r;
    }

    // The anchor of a result's label (the translation of its placement).
    static V3 labelAnchor(const bvxgl::MeasureRT& r)
    {
        const auto& m = r.m_texts.front().placement;
        return V3(m[12], m[13], m[14]);
    }

    void drawFrame()
    {
        bvxgl::Canvas canvas(std::make_shared<rdoubles::RecordingContext>(rdoubles::makeLog()), doc);
        canvas.Invalidate();
        canvas.OnDraw();
        glFinish();
    }

    // Pixels within tolerance of the colour in the whole frame, or in the box x0..x1, y0..y1
    // (y from the bottom).
    int count(const RGB& c, int tolerance = 12, int x0 = 0, int y0 = 0, int x1 = kW, int y1 = kH) const
    {
        const std::vector<unsigned char> p = pixels();
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* q = &p[4u * static_cast<std::size_t>(y * kW + x)];
                if (std::abs(q[0] - c[0]) <= tolerance && std::abs(q[1] - c[1]) <= tolerance &&
                    std::abs(q[2] - c[2]) <= tolerance)
                    ++n;
            }
        return n;
    }

    bool withCover = false;   // set before SetUp: a plate in front of half the front face
    bvxtest::TestDocument td;
    viewsetup::View view;
    std::shared_ptr<bvx::DocumentImpl> doc;
    int part = -1, front = -1, frontRow = -1;
    std::shared_ptr<bvxgl::SCMeasure> measure;
    std::shared_ptr<bvxgl::SCMarkup> markup;
    std::shared_ptr<bvxsg::SCTempGraphics> graphics;
    std::shared_ptr<bvxgl::IRendererFactory> factory;
    std::shared_ptr<bvxgl::Font> font;
    std::shared_ptr<bvxgl::SmartMeasureRenderer> smart;
    std::shared_ptr<bvxgl::DeltaRenderer> delta;
    std::shared_ptr<bvxgl::RBOPickCanvas> pickCanvas;
    std::shared_ptr<NullUpdater> updater = std::make_shared<NullUpdater>();
};

} // namespace measurescene
