// The smart measure tool driven by events over the scripted pick canvas: pick flags and cursors
// by filter and mode, overlay registration, hover, pick, preview and commit, Esc and Delete,
// the reuse rule of previews, tape hover over a face, and a seeded random script.
#include "SmartMeasureFixture.h"

#include "renderer/RenderHost.h"
#include "renderer/manip/InputFlags.h"

#include "data/PairFunctorHelper.h"
#include "datatools/PairVisibility.h"
#include "renderer/measure/MeasurePickKinds.h"
#include "rendertools/MeasureUtils.h"
#include "rendermodel/Cursor.h"
#include "rendermodel/InputCodes.h"
#include "rendermodel/MeasureRT.h"
#include "rendermodel/PickNames.h"

#include "data/SCScene2D.h"
#include "data/SchemaIds.h"

#include <random>

using namespace smartfixture;
using bvxgl::SmartMeasureAccess;
namespace pn = bvxgl::pickname;

namespace {

unsigned meshName(int row) { return pn::encode(pn::MESH, static_cast<unsigned>(row)); }
unsigned lineName(int row) { return pn::encode(pn::POLYLINE, static_cast<unsigned>(row)); }

void click(Model& m, int x, int y)
{
    m.tool->mouseButtonDown(bvxgl::NOT_CONSUMED, bvxgl::KEYFLAG_LBUTTON, bvxgl::BUTTON_LEFT, x, y);
    m.tool->mouseButtonUp(bvxgl::NOT_CONSUMED, 0, bvxgl::BUTTON_LEFT, x, y);
}

TEST(SmartMeasureState, FilterAndModeGiveThePickFlags)
{
    struct Row
    {
        short mode, filter;
        unsigned short flags;
    } rows[] = {{27, 1, 28}, {27, 6, 26}, {27, 2, 26}, {27, 8, 25}, {27, 15, 31}, {27, 0, 0},
                {32, 1, 27}, {32, 15, 27}, {64, 2, 25}, {64, 15, 25}};
    for (const Row& r : rows) {
        Model m;
        m.tool->setMode(r.mode);
        m.tool->setFilter(r.filter);
        EXPECT_EQ(SmartMeasureAccess::pickFlags(*m.tool), r.flags) << r.mode << "/" << r.filter;
    }
    // Unchanged flags do not invalidate the pick canvas; changed ones do.
    Model m;
    m.tool->setMode(27);
    m.tool->setFilter(6);
    const int before = m.canvas->invalidations;
    m.tool->setFilter(2);
    EXPECT_EQ(m.canvas->invalidations, before);
    m.tool->setFilter(8);
    EXPECT_EQ(m.canvas->invalidations, before + 1);
}

TEST(SmartMeasureState, OverlaysRegisterOnceAndLeaveWithInit)
{
    Model m;
    EXPECT_TRUE(m.renderer->postRenderers.empty());
    m.tool->setMode(27);
    const int invalidations = m.canvas->invalidations;
    m.tool->setMode(27);
    EXPECT_EQ(m.canvas->invalidations, invalidations);  // the same mode does not invalidate
    EXPECT_EQ(m.renderer->postRenderers.size(), 2u);
    m.measure->m_selected.insert(pick(3, 0));
    m.measure->highlighted.insert(pick(3, 1));
    m.tool->setMode(0);
    EXPECT_TRUE(m.measure->m_selected.empty());
    EXPECT_TRUE(m.measure->highlighted.empty());
    EXPECT_EQ(m.renderer->postRenderers.size(), 2u);
    m.measure->resultList.push_back(std::make_shared<bvxgl::MeasureRT>(bvxgl::MeasureRT::MT_LINEAR, bvxgl::SAVE_MEASURE));
    m.tool->init();
    EXPECT_TRUE(m.renderer->postRenderers.empty());
    EXPECT_TRUE(m.measure->resultList.empty());
    m.tool->setMode(27);
    m.tool.reset();
    EXPECT_TRUE(m.renderer->postRenderers.empty());  // the destructor takes them out
}

class RecordingHost : public bvxgl::IViewHost
{
public:
    void requestRedraw() override {}
    void startTimer(unsigned int, unsigned int) override {}
    void stopTimer(unsigned int) override {}
    void setCursor(bvxgl::CursorHandle cursor) override { shown.push_back(cursor); }
    std::vector<bvxgl::CursorHandle> shown;
};

TEST(SmartMeasureState, CursorOfTheLowestFilterBit)
{
    static int handles[2];
    auto cursors = std::make_shared<bvxgl::Cursor>();
    cursors->add(1, reinterpret_cast<bvxgl::CursorHandle>(&handles[0]));
    for (short id : {2, 4, 8})
        cursors->add(id, reinterpret_cast<bvxgl::CursorHandle>(&handles[1]));
    RecordingHost host;
    bvxgl::CursorService::setTarget(&host);
    struct Row
    {
        short mode, filter;
        bool set;
        int handle;
    } rows[] = {{27, 15, true, 0}, {27, 14, true, 1}, {27, 4, true, 1}, {27, 8, true, 1},
                {27, 0, false, -1}, {0, 15, false, -1}, {27, 16, false, -1}};
    for (const Row& r : rows) {
        Model m;
        m.tool = std::make_shared<bvxgl::SmartMeasureManipulator>(m.doc, cursors, nullptr);
        m.tool->init();
        m.tool->setMode(r.mode);
        m.tool->setFilter(r.filter);
        host.shown.clear();
        EXPECT_EQ(m.tool->setCursor(), r.set) << r.mode << "/" << r.filter;
        if (r.set) {
            ASSERT_EQ(host.shown.size(), 1u);
            EXPECT_EQ(host.shown[0], reinterpret_cast<bvxgl::CursorHandle>(&handles[r.handle]));
        }
    }
    Model m;  // no cursor table
    m.tool->setMode(27);
    m.tool->setFilter(15);
    EXPECT_FALSE(m.tool->setCursor());
    bvxgl::CursorService::setTarget(nullptr);
}

TEST(SmartMeasureEvents, TwoOppositeFacesArePickedAndCommitted)
{
    Model m;
    m.tool->setMode(27);
    m.tool->setFilter(15);
    m.canvas->answer({meshName(m.at[1].faceRows[2])});
    EXPECT_EQ(m.tool->mouseMotion(0, 200, 150), bvxgl::CONSUMED);
    ASSERT_EQ(m.measure->highlighted.size(), 1);
    EXPECT_EQ(m.measure->highlighted.getValue(0).second, m.at[1].faceRows[2]);
    EXPECT_EQ(m.canvas->lastSize, m.measure->pickSize);
    click(m, 200, 150);
    EXPECT_EQ(m.measure->m_selected.size(), 1);
    m.canvas->answer({meshName(m.at[1].faceRows[3])});
    m.tool->mouseMotion(0, 210, 150);
    click(m, 210, 150);
    ASSERT_EQ(m.measure->m_selected.size(), 2);
    // Two selected: motion previews but does not pick.
    const int draws = m.canvas->draws;
    EXPECT_EQ(m.tool->mouseMotion(0, 230, 160), bvxgl::CONSUMED);
    EXPECT_EQ(m.canvas->draws, draws);
    m.canvas->answer({});
    click(m, 240, 170);
    ASSERT_EQ(m.measure->resultList.size(), 1u);
    EXPECT_NEAR(m.measure->resultList[0]->value, 2.0f, 1e-3f);
    EXPECT_TRUE(m.measure->m_selected.empty());
}

TEST(SmartMeasureEvents, DragsAndFilterZeroNeitherPickNorCommit)
{
    Model m;
    m.tool->setMode(27);
    m.tool->setFilter(15);
    m.canvas->answer({meshName(m.at[0].faceRows[1])});
    m.tool->mouseMotion(0, 200, 150);
    m.tool->mouseButtonDown(bvxgl::NOT_CONSUMED, bvxgl::KEYFLAG_LBUTTON, bvxgl::BUTTON_LEFT, 200, 150);
    m.tool->mouseMotion(bvxgl::KEYFLAG_LBUTTON, 220, 150);
    m.tool->mouseButtonUp(bvxgl::NOT_CONSUMED, 0, bvxgl::BUTTON_LEFT, 220, 150);
    EXPECT_TRUE(m.measure->m_selected.empty());

    m.tool->setFilter(0);
    m.tool->mouseMotion(0, 200, 150);
    m.tool->mouseButtonDown(bvxgl::NOT_CONSUMED, bvxgl::KEYFLAG_LBUTTON, bvxgl::BUTTON_LEFT, 200, 150);
    EXPECT_EQ(m.tool->mouseButtonUp(bvxgl::NOT_CONSUMED, 0, bvxgl::BUTTON_LEFT, 200, 150), bvxgl::NOT_CONSUMED);
    EXPECT_TRUE(m.measure->m_selected.empty());

    // Mode 0 with nothing selected: motion only records the position.
    Model idle;
    idle.canvas->answer({meshName(idle.at[0].faceRows[1])});
    EXPECT_EQ(idle.tool->mouseMotion(0, 200, 150), bvxgl::NOT_CONSUMED);
    EXPECT_EQ(idle.canvas->draws, 0);
}

TEST(SmartMeasureEvents, EscapeStepsBackAndDeleteRemovesAStoredResult)
{
    Model m;
    m.tool->setMode(27);
    m.tool->setFilter(6);
    m.measure->highlighted.insert(pick(3, m.at[0].edgeRows[0]));
    m.select({pick(3, m.at[0].edgeRows[0]), pick(3, m.at[0].edgeRows[1])});
    auto esc = [&]() { return m.tool->keyDown(bvxgl::NOT_CONSUMED, bvxgl::KEY_ESCAPE, 1, 0); };
    EXPECT_EQ(esc(), bvxgl::CONSUMED);  // the hover list
    EXPECT_TRUE(m.measure->highlighted.empty());
    EXPECT_EQ(m.measure->m_selected.size(), 2);
    EXPECT_EQ(esc(), bvxgl::CONSUMED);  // the last selected entity
    ASSERT_EQ(m.measure->m_selected.size(), 1);
    EXPECT_EQ(m.measure->m_selected.getValue(0).second, m.at[0].edgeRows[0]);
    EXPECT_EQ(esc(), bvxgl::CONSUMED);
    m.measure->m_saveMode = bvxgl::SAVE_MARKUP;
    EXPECT_EQ(esc(), bvxgl::NOT_CONSUMED);  // the tool switches off
    EXPECT_EQ(m.tool->getMode(), 0);
    EXPECT_EQ(m.tool->getFilter(), 15);
    EXPECT_EQ(m.measure->m_saveMode, bvxgl::SAVE_MEASURE);

    // A stored result selected: Esc clears it with the delta data in one press; Delete removes it.
    auto stored = std::make_shared<bvxgl::MeasureRT>(bvxgl::MeasureRT::MT_LINEAR, bvxgl::SAVE_MEASURE);
    const unsigned name = pn::encode(pn::OBJECT, 4);
    m.measure->resultList.push_back(stored);
    m.measure->results[name] = stored;
    m.measure->deltaData->results.push_back(stored);
    m.select({pick(1, static_cast<int>(name))});
    EXPECT_EQ(esc(), bvxgl::CONSUMED);
    EXPECT_TRUE(m.measure->m_selected.empty());
    EXPECT_TRUE(m.measure->deltaData->results.empty());
    m.select({pick(1, static_cast<int>(name))});
    EXPECT_EQ(m.tool->keyDown(bvxgl::NOT_CONSUMED, bvxgl::KEY_DELETE, 1, 0), bvxgl::CONSUMED);
    EXPECT_TRUE(m.measure->resultList.empty());
    m.select({pick(3, m.at[0].edgeRows[0])});
    EXPECT_EQ(m.tool->keyDown(bvxgl::NOT_CONSUMED, bvxgl::KEY_DELETE, 1, 0), bvxgl::NOT_CONSUMED);
    EXPECT_TRUE(m.measure->m_selected.empty());
}

TEST(SmartMeasureEvents, PreviewsReuseTheValueAndPlaneUntilTheClick)
{
    Model m;
    m.tool->setMode(27);
    m.tool->setFilter(6);
    m.select({pick(3, m.at[1].edgeRows[0])});
    m.measure->value = 0.0f;
    SmartMeasureAccess::single(*m.tool, m.measure->m_selected.getValue(0), true);
    EXPECT_NEAR(m.measure->value, 2.0f, 1e-4f);
    const auto plane = m.measure->plane;
    EXPECT_TRUE(finitePlane(plane));
    // A later preview keeps the plane even when it no longer matches the view.
    m.measure->plane = bvxmath::Tuple<float, 4>(0, 1, 0, 7);
    m.canvas->answer({});
    m.tool->mouseMotion(0, 100, 80);
    EXPECT_EQ(m.measure->plane[3], 7.0f);
    // The click sets the value to 0 first: the commit chooses the plane afresh.
    click(m, 100, 80);
    ASSERT_EQ(m.measure->resultList.size(), 1u);
    EXPECT_NEAR(m.measure->resultList[0]->value, 2.0f, 1e-4f);
    EXPECT_NEAR(m.measure->resultList[0]->plane[3], plane[3], 1e-4f);
}

TEST(SmartMeasureEvents, TapeHoverOverAFaceTakesItsEdgesAndAddsEachOnce)
{
    Model m;
    m.tool->setMode(32);
    m.tool->setFilter(2);
    m.canvas->answer({meshName(m.at[1].faceRows[0])});
    m.tool->mouseMotion(0, 200, 150);
    ASSERT_EQ(m.measure->highlighted.size(), 4);
    for (const Pick& p : m.measure->highlighted)
        EXPECT_EQ(static_cast<int>(p.first), 3);
    click(m, 200, 150);
    EXPECT_EQ(m.measure->m_selected.size(), 4);
    m.measure->m_selected.insert(pick(3, m.at[1].edgeRows[0]));  // one edge twice
    m.measure->m_selected.insert(pick(3, m.at[1].circleRow));
    m.measure->value = 0.0f;
    SmartMeasureAccess::tape(*m.tool, false);
    ASSERT_EQ(m.measure->resultList.size(), 1u);
    // Four unit edges and the rim, all scaled by 2.
    EXPECT_NEAR(m.measure->resultList[0]->value, 8.0f + 2.0f * 3.1365f, 0.02f);
}

TEST(SmartMeasureEvents, AreaCountsEachTopologyFaceOnceInWorldUnits)
{
    Model m;
    m.tool->setMode(64);
    m.tool->setFilter(8);
    m.select({pick(4, m.at[1].faceRows[0]), pick(4, m.at[1].faceRows[0]), pick(4, m.at[1].faceRows[2]),
              pick(3, m.at[1].edgeRows[0])});
    SmartMeasureAccess::setAnchor(*m.tool, m.world(1, V3(0.5f, 0.5f, 0)));
    SmartMeasureAccess::area(*m.tool, false);
    ASSERT_EQ(m.measure->resultList.size(), 1u);
    EXPECT_NEAR(m.measure->resultList[0]->value, 8.0f, 1e-3f);
    EXPECT_TRUE(finitePlane(m.measure->resultList[0]->plane));
}

// A face whose reader gave its exact area measures that area (the disc of radius 0.5 is drawn
// as a unit square), scaled as its placement scales it.
TEST(SmartMeasureEvents, AreaTakesTheExactAreaOfAFaceThatHasOne)
{
    const float pi = 3.14159265f;
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        Model m;
        bvxsg::Face disc = m.td.topo->faces.getValue(m.at[k].discFace);
        disc.exact = true;
        disc.area = pi * 0.25;
        m.td.topo->faces.setValue(m.at[k].discFace, disc);
        m.tool->setMode(64);
        m.tool->setFilter(8);
        m.select({pick(4, m.at[k].discRow)});
        SmartMeasureAccess::setAnchor(*m.tool, m.world(k, V3(0.5f, 0.5f, 2)));
        SmartMeasureAccess::area(*m.tool, false);
        ASSERT_EQ(m.measure->resultList.size(), 1u);
        EXPECT_NEAR(m.measure->resultList[0]->value, k == 0 ? pi / 4 : pi, 1e-5f);
    }
}

TEST(SmartMeasureEvents, SnappedPointsCommitDistanceAndLocation)
{
    Model m;
    m.tool->setMode(27);
    m.tool->setFilter(1);
    // Hover the edge near its start: the snap takes the start.
    const int row = m.at[0].edgeRows[0];
    int x = 0, y = 0;
    const V3 s = bvxglutils::MeasureUtils::screenPoint(V3(0.02f, 0, 0), m.renderer->camera);
    x = static_cast<int>(std::lround(s[0]));
    y = static_cast<int>(Model::kHeight) - static_cast<int>(std::lround(s[1]));
    m.canvas->answer({lineName(row)});
    EXPECT_EQ(m.tool->mouseMotion(0, x, y), bvxgl::CONSUMED);
    ASSERT_EQ(m.measure->highlighted.size(), 1);
    EXPECT_EQ(static_cast<int>(m.measure->highlighted.getValue(0).first), 2);
    EXPECT_LT(distance(m.measure->pointerPoint, V3(0, 0, 0)), 1e-3f);
    EXPECT_TRUE(m.measure->tmpRenderers[bvxgl::TMP_POINT] != nullptr);
    click(m, x, y);
    ASSERT_EQ(m.measure->m_pickedPoints.size(), 1u);
    // With one point picked, a click beside the model commits its location.
    m.canvas->answer({});
    click(m, 5, 5);
    ASSERT_EQ(m.measure->resultList.size(), 1u);
    EXPECT_EQ(m.measure->resultList[0]->type, bvxgl::MeasureRT::MT_LOCATION);
    EXPECT_TRUE(m.measure->m_pickedPoints.empty());
}

TEST(SmartMeasureEvents, PickChainsAreRestoredAroundTheHoverPick)
{
    Model m;
    auto keep = std::make_shared<bvxsgutils::PolylinePickVisibility>(m.td.pmi, m.td.rt);
    m.td.rt->visibility.filter2.push_front(keep);
    m.tool->setMode(27);
    m.tool->setFilter(15);
    m.canvas->answer({meshName(m.at[0].faceRows[1])});
    m.tool->mouseMotion(0, 200, 150);
    EXPECT_EQ(m.td.rt->visibility.filter2.size(), 1);
    EXPECT_TRUE(m.td.rt->visibility.filter1.empty());
    EXPECT_TRUE(m.td.rt->visibility.filter4.empty());
}

// A drawing of four curves: an open chord, a closed circle of radius 1 about (5, 5), a closed
// curve of three points and an empty one.
std::shared_ptr<bvx2d::SCScene2D> drawing()
{
    auto d = std::make_shared<bvx2d::SCScene2D>();
    bvx2d::Entity open;
    open.points = {V3(0, 0, 0), V3(3, 4, 0)};
    bvx2d::Entity circle;
    for (int i = 0; i <= 16; ++i) {
        const float a = 6.2831853f * static_cast<float>(i % 16) / 16.0f;
        circle.points.push_back(V3(5 + std::cos(a), 5 + std::sin(a), 0));
    }
    bvx2d::Entity few;
    few.points = {V3(1, 1, 0), V3(2, 1, 0), V3(1, 1, 0)};
    d->entities = {open, circle, few, bvx2d::Entity()};
    return d;
}

TEST(SmartMeasureEvents, DrawingCurvesMeasureChordsAndCirclesWithoutReadingOutside)
{
    struct Row
    {
        int key;
        bool stored;
        bvxgl::MeasureRT::MType type;
        float value;
    } rows[] = {{0, true, bvxgl::MeasureRT::MT_LINEAR, 5.0f}, {1, true, bvxgl::MeasureRT::MT_RADIAL, 1.0f},
                {2, false, bvxgl::MeasureRT::MT_LINEAR, 0}, {3, false, bvxgl::MeasureRT::MT_LINEAR, 0},
                {77, false, bvxgl::MeasureRT::MT_LINEAR, 0}};
    for (const Row& r : rows) {
        Model m;
        m.doc->setSchema(bvxsg::SID_SCENE_2D, drawing());
        m.tool->setMode(27);
        m.tool->setFilter(6);
        m.measure->value = 0.0f;
        SmartMeasureAccess::single(*m.tool, pick(3, r.key), false);
        ASSERT_EQ(m.measure->resultList.size(), r.stored ? 1u : 0u) << r.key;
        if (r.stored) {
            EXPECT_EQ(m.measure->resultList[0]->type, r.type);
            EXPECT_NEAR(m.measure->resultList[0]->value, r.value, 1e-3f);
        }
    }
}

class SmartMeasureRandom : public ::testing::TestWithParam<bool>
{
};

TEST_P(SmartMeasureRandom, SeededScriptKeepsEverythingFinite)
{
    Model m;
    if (GetParam())
        m.doc->setSchema(bvxsg::SID_SCENE_2D, drawing());
    m.tool->setMode(27);
    m.tool->setFilter(15);
    std::mt19937 rng(1234);
    std::vector<unsigned> names;
    for (int k = 0; k < 2; ++k) {
        for (int r : m.at[k].faceRows)
            names.push_back(meshName(r));
        for (int r : m.at[k].edgeRows)
            names.push_back(lineName(r));
        names.push_back(lineName(m.at[k].circleRow));
        names.push_back(meshName(m.at[k].discRow));
    }
    names.push_back(pn::encode(pn::OBJECT, 3));
    names.push_back(lineName(9999));  // a row that does not exist
    names.push_back(meshName(9999));
    const short modes[] = {27, 32, 64};
    const short filters[] = {1, 2, 6, 8, 15};
    for (int step = 0; step < 600; ++step) {
        const int x = static_cast<int>(rng() % 400), y = static_cast<int>(rng() % 300);
        const unsigned what = rng() % 20;
        if (what < 2) {
            m.tool->setMode(modes[rng() % 3]);
            m.tool->setFilter(filters[rng() % 5]);
        } else if (what < 4) {
            m.tool->keyDown(bvxgl::NOT_CONSUMED, rng() % 2 ? bvxgl::KEY_ESCAPE : bvxgl::KEY_DELETE, 1, 0);
            if (m.tool->getMode() == 0)
                m.tool->setMode(27);
        } else {
            std::vector<unsigned> hit;
            if (rng() % 4)
                hit.push_back(names[rng() % names.size()]);
            m.canvas->answer(hit);
            m.tool->mouseMotion(0, x, y);
            if (what < 12)
                click(m, x, y);
        }
        ASSERT_TRUE(std::isfinite(m.measure->value)) << step;
        for (const V3& p : m.measure->m_pickedPoints)
            ASSERT_TRUE(finite(p)) << step;
        for (const V3& p : m.measure->anglePoints)
            ASSERT_TRUE(finite(p)) << step;
        for (const auto& r : m.measure->resultList) {
            ASSERT_TRUE(std::isfinite(r->value)) << step;
            for (const V3& p : r->points)
                ASSERT_TRUE(finite(p)) << step;
        }
        ASSERT_TRUE(m.td.rt->visibility.filter1.empty() && m.td.rt->visibility.filter2.empty()) << step;
    }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutDrawing, SmartMeasureRandom, ::testing::Values(false, true));

} // namespace
