// The smart measure and delta overlays over a cube on the headless context: results made by
// the measure kinds drawn in the measurement colour on top of the model, a highlighted face in
// the highlight colour, nothing while the display flag is off or the camera moves (render
// mode 1 excepted); pick passes that name each shown stored and delta result once and never a
// hidden one; a dY delta in dark green; overlays that keep their results' renderers from frame
// to frame drawing what fresh ones draw after each kind of change; and a screenshot of stored
// dimensions.
#include "MeasureOverlayScene.h"

#include "renderer/manip/PickingHelper.h"
#include "renderer/measure/AngularMeasure.h"
#include "renderer/measure/MeasureKinds.h"
#include "renderer/measure/MeasurePickKinds.h"

#include "data/Mesh.h"
#include "data/Polyline.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/FilterResult.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/PickFilters.h"
#include "rendertools/VecOps.h"

#include <functional>

using namespace measurescene;
using bvxgl::MeasureRT;
using namespace bvxglutils::vec;

namespace {

class MeasureOverlays : public Scene
{
protected:
    // The overlay names under a world point after one pick pass.
    std::vector<int> namesAt(const V3& p)
    {
        int x, y;
        window(p, x, y);
        auto filter = std::make_shared<bvxglutils::SmartHighlightFilter>(static_cast<bvxgl::PICKFLAGS>(63));
        pickCanvas->Invalidate();
        bvxgl::PickingHelper::pick(pickCanvas, filter, nullptr, 0, x, y, measure->pickSize);
        return filter->get().objects;
    }

    // Moves a result's lines, fills and dots in place, as a re-measure does.
    static void moveGeometry(MeasureRT& r, const V3& by)
    {
        for (auto& p : r.m_polyline->points)
            p = p + by;
        for (auto& v : r.m_mesh->vertices)
            v.position = v.position + by;
        for (auto& p : r.m_markers)
            p = p + by;
    }

    RGB measureColour() const { return rgb(measure->m_settings->textColor); }
    RGB highlightColour() const { return rgb(measure->m_settings->pickColor); }
};

TEST_F(MeasureOverlays, StoredDimensionShowsOnTopUnlessHiddenOrTheCameraMoves)
{
    linear(V3(0.02f, 0.03f, 0.05f), V3(0.08f, 0.03f, 0.05f), V3(0.05f, 0.06f, 0.05f));
    ASSERT_EQ(measure->resultList.size(), 1u);
    struct Case
    {
        const char* name;
        bool shown;
        bool moving;
        int renderMode;
        bool drawn;
    };
    const Case cases[] = {
        {"shown", true, false, 0, true},
        {"display flag off", false, false, 0, false},
        {"camera moving", true, true, 0, false},
        {"camera moving in render mode 1", true, true, 1, true},
    };
    for (const Case& c : cases) {
        measure->shown = c.shown;
        view.renderer->viewMoving = c.moving;
        view.renderer->renderMode = c.renderMode;
        drawFrame();
        // The dimension lies inside the cube's outline (z = 0.05, the front face at 0.1): only
        // an overlay drawn without depth test shows it.
        const int drawn = count(measureColour());
        if (c.drawn)
            EXPECT_GT(drawn, 60) << c.name;
        else
            EXPECT_EQ(drawn, 0) << c.name;
    }
}

// A section plane in force when the overlays are drawn, as the program has it: it keeps
// z <= 0.0499, a hair's breadth short of the dimension at z = 0.05 (a profile's points lie on
// either side of their plane by rounding).
class SectionInForce : public bvxgl::IPostRenderer {
public:
    void render() const override
    {
        const GLdouble equation[4] = {0, 0, -1, 0.0499};
        glClipPlane(GL_CLIP_PLANE0, equation);
        glEnable(GL_CLIP_PLANE0);
    }
    short order() override { return 1; }
    void pick(std::shared_ptr<bvxgl::NamesInitializer>, std::shared_ptr<bvxsg::IPairVisitor>) override { }
    void choose(const bvxgl::FilterResult&) const override { }
};

// A measurement of a section profile lies in the section plane: the plane cuts the model, not
// the measurement, so the one being made is drawn whole while the pointer places its label, as a
// stored one is (clipped, the label is a row of dots).
TEST_F(MeasureOverlays, AMeasureInTheSectionPlaneIsDrawnWhole)
{
    const V3 a(0.02f, 0.03f, 0.05f), b(0.08f, 0.03f, 0.05f);
    auto preview = result(bvxgl::MeasureRT::MT_LINEAR, 0.06f, a);
    int x, y;
    window(V3(0.05f, 0.06f, 0.05f), x, y);
    bvxgl::LinearMeasure(factory, doc, updater, font, preview, a, b).measure(x, y, true);
    ASSERT_TRUE(measure->tmpResult);
    ASSERT_TRUE(measure->resultList.empty());
    drawFrame();
    const int whole = count(measureColour());
    ASSERT_GT(whole, 60);
    auto clipping = std::make_shared<bvxgl::SCClipping>();
    clipping->clippingOn = true;
    clipping->planes.push_back(bvxmath::Tuple<float, 4>(0, 0, -1, 0.0499f));
    clipping->planeRenderers.push_back(nullptr); // the plane's quad, not drawn here
    doc->setSchema(bvxsg::SID_CLIPPING, clipping);
    view.renderer->postRenderers.insert(std::make_shared<SectionInForce>());
    drawFrame();
    EXPECT_GE(count(measureColour()), whole * 9 / 10);
}

TEST_F(MeasureOverlays, HighlightedFaceTakesTheHighlightColourOverItsOwnFace)
{
    ASSERT_GE(frontRow, 0);
    drawFrame();
    EXPECT_EQ(count(highlightColour()), 0);
    measure->highlighted.insert(bvxsg::PairT<bvxsg::EntityType, int>(
        static_cast<bvxsg::EntityType>(bvxgl::MEASURE_PICK_FACE), frontRow));
    drawFrame();
    int x0, y0, x1, y1;
    window(V3(0.01f, 0.09f, 0.1f), x0, y0);
    window(V3(0.09f, 0.01f, 0.1f), x1, y1);
    // y from the bottom for the pixel box.
    const int inside = count(highlightColour(), 12, x0, kH - y1, x1, kH - y0);
    EXPECT_EQ(inside, (x1 - x0) * (y1 - y0));
    saveFrame(testName());
}

class CoveredOverlays : public MeasureOverlays
{
protected:
    void SetUp() override
    {
        withCover = true;
        MeasureOverlays::SetUp();
    }
};

TEST_F(CoveredOverlays, AHighlightedFaceIsHiddenWhereSomethingLiesInFrontOfIt)
{
    ASSERT_GE(frontRow, 0);
    measure->highlighted.insert(bvxsg::PairT<bvxsg::EntityType, int>(
        static_cast<bvxsg::EntityType>(bvxgl::MEASURE_PICK_FACE), frontRow));
    drawFrame();
    int x0, y0, x1, y1;
    window(V3(0.01f, 0.09f, 0.1f), x0, y0);   // inside the covered left half
    window(V3(0.04f, 0.01f, 0.1f), x1, y1);
    EXPECT_EQ(count(highlightColour(), 12, x0, kH - y1, x1, kH - y0), 0) << "drawn over the plate in front";
    window(V3(0.06f, 0.09f, 0.1f), x0, y0);   // the uncovered right half
    window(V3(0.09f, 0.01f, 0.1f), x1, y1);
    EXPECT_EQ(count(highlightColour(), 12, x0, kH - y1, x1, kH - y0), (x1 - x0) * (y1 - y0));
    saveFrame(testName());
}

TEST_F(MeasureOverlays, ResultEditedInPlaceIsDrawnWhereItIsNow)
{
    auto r = linear(V3(0.02f, 0.02f, 0.1f), V3(0.08f, 0.02f, 0.1f), V3(0.05f, 0.03f, 0.1f));
    // Pixel rows (from the bottom) of a band around the height y of the cube's face.
    const auto band = [&](float y) {
        int x0, y0, x1, y1;
        window(V3(0.0f, y + 0.008f, 0.1f), x0, y0);
        window(V3(0.1f, y - 0.008f, 0.1f), x1, y1);
        return count(measureColour(), 12, x0, kH - y1, x1, kH - y0);
    };
    drawFrame();
    EXPECT_GT(band(0.02f), 40);
    EXPECT_EQ(band(0.07f), 0);
    // The same result, its geometry moved up in place, as a re-measure does.
    const V3 up(0, 0.05f, 0);
    moveGeometry(*r, up);
    for (auto& t : r->m_texts)
        t.placement[13] += up[1];
    drawFrame();
    EXPECT_EQ(band(0.02f), 0);
    EXPECT_GT(band(0.07f), 40);
}

// The overlays keep each result's renderers between frames. After every change a result or
// its view can go through, they must draw exactly what overlays made afresh draw.
TEST_F(MeasureOverlays, KeptRenderersDrawWhatFreshOnesDrawAfterEachChange)
{
    measure->m_settings->deltaDisplay = 1;
    auto first = linear(V3(0.02f, 0.02f, 0.1f), V3(0.08f, 0.02f, 0.1f), V3(0.05f, 0.03f, 0.1f));
    auto second = linear(V3(0.02f, 0.06f, 0.1f), V3(0.07f, 0.085f, 0.1f), V3(0.04f, 0.08f, 0.1f));
    ASSERT_FALSE(measure->deltaData->results.empty());
    const V3 up(0, 0.01f, 0);
    struct Case
    {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"lines, fills and dots moved in place", [&] { moveGeometry(*first, up); }},
        {"a dot dropped", [&] { second->m_markers.pop_back(); }},
        {"label text of another unit", [&] { first->m_texts.front().set(L"2.362 in"); }},
        {"label moved", [&] { second->m_texts.front().placement[12] += 0.01f; }},
        {"measurement colour", [&] { measure->m_settings->textColor = bvxmath::Tuple<float, 4>(0.9f, 0.2f, 0.1f, 1.0f); }},
        {"labels facing the viewer", [&] { measure->m_settings->m_textStyle = 1; }},
        {"camera turned under facing labels", [&] { bvxgl::CameraHelper::rotate(25, 10, view.renderer->camera); }},
        {"delta moved in place", [&] { moveGeometry(*measure->deltaData->results.front(), up); }},
        {"result hidden", [&] { second->shown = false; }},
    };
    drawFrame();
    for (const Case& c : cases) {
        c.change();
        drawFrame();
        const std::vector<unsigned char> kept = pixels();
        // Fresh overlays in the same order, their renderers made for this frame.
        view.renderer->postRenderers.remove(smart);
        view.renderer->postRenderers.remove(delta);
        smart = std::make_shared<bvxgl::SmartMeasureRenderer>(doc, factory, font);
        delta = std::make_shared<bvxgl::DeltaRenderer>(doc, factory, font);
        view.renderer->postRenderers.insert(smart);
        view.renderer->postRenderers.insert(delta);
        drawFrame();
        EXPECT_TRUE(kept == pixels()) << c.name;
    }
    saveFrame(testName());
}

TEST_F(MeasureOverlays, PickPassNamesEveryShownResultOnceAndNoHiddenOne)
{
    auto first = linear(V3(0.01f, 0.02f, 0.1f), V3(0.05f, 0.02f, 0.1f), V3(0.03f, 0.035f, 0.1f));
    auto second = linear(V3(0.01f, 0.08f, 0.1f), V3(0.05f, 0.08f, 0.1f), V3(0.03f, 0.065f, 0.1f));
    auto hidden = linear(V3(0.06f, 0.05f, 0.1f), V3(0.09f, 0.05f, 0.1f), V3(0.075f, 0.065f, 0.1f));
    hidden->shown = false;
    // The live preview, whose label follows the pointer, is no pick target: it would stand
    // between the pointer and the edge the user points at.
    auto preview = linear(V3(0.06f, 0.02f, 0.1f), V3(0.09f, 0.02f, 0.1f), V3(0.075f, 0.035f, 0.1f));
    preview->preview = true;
    ASSERT_EQ(measure->resultList.size(), 4u);

    const std::vector<int> onFirst = namesAt(labelAnchor(*first));
    EXPECT_EQ(measure->results.size(), 2u);
    for (int name : namesAt(labelAnchor(*preview)))
        EXPECT_NE(measure->results[static_cast<unsigned>(name)], preview);
    ASSERT_FALSE(onFirst.empty());
    ASSERT_TRUE(measure->results.count(static_cast<unsigned>(onFirst.front())));
    EXPECT_EQ(measure->results[static_cast<unsigned>(onFirst.front())], first);

    const std::vector<int> onHidden = namesAt(labelAnchor(*hidden));
    for (int name : onHidden)
        EXPECT_NE(measure->results[static_cast<unsigned>(name)], hidden);

    // choose turns the picked result into the measurement in progress; a pick of nothing
    // drops its lines but keeps its fills.
    smart->choose([&] {
        bvxgl::FilterResult r;
        r.objects = onFirst;
        return r;
    }());
    EXPECT_EQ(measure->tmpResult, first);
    EXPECT_TRUE(measure->tmpRenderers[bvxgl::TMP_MESH]);
    smart->choose(bvxgl::FilterResult());
    EXPECT_FALSE(measure->tmpResult);
    EXPECT_TRUE(measure->tmpRenderers[bvxgl::TMP_MESH]);

    // With the display flag off the pass names nothing and the map keeps its entries.
    measure->shown = false;
    EXPECT_TRUE(namesAt(labelAnchor(*second)).empty());
    EXPECT_EQ(measure->results.size(), 2u);
}

TEST_F(MeasureOverlays, DeltaResultsArePickedOnceEachAndDrawnInTheirColours)
{
    measure->m_settings->deltaDisplay = 1;
    linear(V3(0.02f, 0.02f, 0.1f), V3(0.08f, 0.07f, 0.1f), V3(0.06f, 0.03f, 0.1f));
    const auto& deltas = measure->deltaData->results;
    ASSERT_FALSE(deltas.empty());
    bool hasDY = false;
    for (const auto& d : deltas)
        hasDY = hasDY || d->type == MeasureRT::MT_DY;
    ASSERT_TRUE(hasDY);

    namesAt(V3(0.05f, 0.05f, 0.1f));
    EXPECT_EQ(measure->deltaData->index.size(), deltas.size());

    const RGB darkGreen = {byte(0.03f), byte(0.35f), 0};
    drawFrame();
    saveFrame(testName());
    EXPECT_GT(count(darkGreen), 20);
    EXPECT_GT(count({255, 0, 0}), 20);  // dX

    // A hidden delta draws nothing and has no name.
    for (const auto& d : deltas)
        d->shown = d->type != MeasureRT::MT_DY;
    drawFrame();
    EXPECT_EQ(count(darkGreen), 0);
    namesAt(V3(0.05f, 0.05f, 0.1f));
    EXPECT_EQ(measure->deltaData->index.size(), deltas.size() - 1);
}

TEST_F(MeasureOverlays, ScreenshotOfStoredLinearAngularAndRadialResults)
{
    linear(V3(0.01f, 0.015f, 0.1f), V3(0.06f, 0.015f, 0.1f), V3(0.035f, 0.03f, 0.1f));

    const V3 vertex(0.02f, 0.055f, 0.1f);
    measure->anglePoints = {vertex + V3(0.03f, 0, 0), vertex, vertex + V3(0.02f, 0.02f, 0)};
    auto angle = std::make_shared<MeasureRT>(MeasureRT::MT_ANGULAR, bvxgl::SAVE_MEASURE);
    int x, y;
    window(vertex + V3(0.02f, 0.008f, 0), x, y);
    bvxgl::AngularMeasure(factory, doc, updater, font, angle).measure(x, y, false);

    const V3 centre(0.075f, 0.07f, 0.1f);
    auto radial = result(MeasureRT::MT_RADIAL, 0.01f, centre);
    window(centre + V3(0.005f, -0.02f, 0), x, y);
    bvxgl::RadialMeasure(factory, doc, updater, font, radial, centre, V3(0, 0, 1)).measure(x, y, false);
    ASSERT_EQ(measure->resultList.size(), 3u);

    drawFrame();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_FALSE(saveFrame(testName()).empty());
    EXPECT_GT(count(measureColour()), 300);
}

} // namespace
