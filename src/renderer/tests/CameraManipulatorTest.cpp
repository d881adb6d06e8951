// The camera manipulator driven by event scripts: what each event returns and what the
// camera did at the end; the view commands that step through the standard views.
#include "renderer/manip/CameraManipulator.h"
#include "renderer/manip/InputFlags.h"
#include "renderer/manip/OverlayRenderers.h"
#include "renderer/manip/ViewState.h"
#include "ManipTestSupport.h"

#include "data/IActionFunctor.h"
#include "data/NULLDeleter.h"
#include "data/SCSceneTopo.h"
#include "math/MatrixUtils.h"
#include "math/QuatUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace bvxgl;
using manipdoubles::FakeHost;
using manipdoubles::ViewDoc;

namespace {

enum Kind { DOWN, MOVE, UP, WHEEL, KEY };
struct Event
{
    Kind kind;
    unsigned int flags;  // key flags, or the key code for KEY, or the wheel delta
    int button;
    int x, y;
    int expected;        // the returned FrameStatus
};

// What the script did to the camera.
enum Change : unsigned { NONE = 0, ROTATED = 1, PANNED = 2, ZOOMED = 4 };

unsigned changeOf(const Camera& before, const Camera& after)
{
    unsigned c = NONE;
    for (int i = 0; i < 16; ++i)
        if (std::fabs(before.modelRotation()[i] - after.modelRotation()[i]) > 1e-6f)
            c |= ROTATED;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(before.modelTranslation()[i] - after.modelTranslation()[i]) > 1e-6f)
            c |= PANNED;
    if (std::fabs(before.zoomFactor() - after.zoomFactor()) > 1e-6f)
        c |= ZOOMED;
    return c;
}

struct Script
{
    std::string name;
    CameraManipulator::Operation operation;
    unsigned int available;
    std::vector<Event> events;
    unsigned change;
};

const unsigned L = KEYFLAG_LBUTTON, R = KEYFLAG_RBUTTON, M = KEYFLAG_MBUTTON, CTRL = KEYFLAG_CONTROL;
const unsigned ALL = CameraManipulator::ALL_OPERATIONS;

class CameraScripts : public ::testing::Test
{
protected:
    ViewDoc v;
    FakeHost host;
    std::shared_ptr<ViewState> state = std::make_shared<ViewState>(&host, v.doc, v.updater);
    std::shared_ptr<CameraManipulator> camera = std::make_shared<CameraManipulator>(v.frame, state, nullptr);

    int run(const Event& e)
    {
        switch (e.kind) {
        case DOWN: return camera->mouseButtonDown(NOT_CONSUMED, e.flags, static_cast<MouseButton>(e.button), e.x, e.y);
        case MOVE: return camera->mouseMotion(e.flags, e.x, e.y);
        case UP: return camera->mouseButtonUp(NOT_CONSUMED, e.flags, static_cast<MouseButton>(e.button), e.x, e.y);
        case WHEEL: return camera->mouseWheel(0, static_cast<int>(e.flags));
        case KEY: return camera->keyDown(NOT_CONSUMED, e.flags, 1, 0);
        }
        return -1;
    }
};

} // namespace

TEST_F(CameraScripts, EventScriptsGiveTheirStatusAndCameraMotion)
{
    const std::vector<Script> scripts = {
        {"left click", CameraManipulator::ROTATE, ALL,
         {{DOWN, L, 0, 50, 50, 0}, {UP, 0, 0, 50, 50, 0}}, NONE},
        {"left drag rotates", CameraManipulator::ROTATE, ALL,
         {{DOWN, L, 0, 50, 50, 0}, {MOVE, L, 0, 60, 55, 1}, {UP, 0, 0, 60, 55, 1}}, ROTATED},
        {"left drag pans", CameraManipulator::PAN, ALL,
         {{DOWN, L, 0, 50, 50, 0}, {MOVE, L, 0, 60, 55, 1}, {UP, 0, 0, 60, 55, 1}}, PANNED},
        {"left drag zooms", CameraManipulator::ZOOM, ALL,
         {{DOWN, L, 0, 50, 50, 0}, {MOVE, L, 0, 50, 70, 1}, {UP, 0, 0, 50, 70, 1}}, ZOOMED | PANNED},
        {"select leaves the drag to the selection", CameraManipulator::SELECT, ALL,
         {{DOWN, L, 0, 50, 50, 0}, {MOVE, L, 0, 60, 55, 0}, {UP, 0, 0, 60, 55, 0}}, NONE},
        {"ctrl-left is consumed without motion", CameraManipulator::ROTATE, ALL,
         {{DOWN, L | CTRL, 0, 50, 50, 0}, {MOVE, L | CTRL, 0, 60, 55, 1}, {MOVE, L | CTRL, 0, 70, 55, 1}}, NONE},
        {"chord pans", CameraManipulator::ROTATE, ALL,
         {{DOWN, L, 0, 50, 50, 0}, {DOWN, L | R, 2, 50, 50, 0}, {MOVE, L | R, 0, 70, 60, 1}, {UP, R, 2, 70, 60, 0}},
         PANNED},
        {"right drag after a left click zooms", CameraManipulator::ROTATE, ALL,
         {{DOWN, L, 0, 50, 50, 0}, {UP, 0, 0, 50, 50, 0}, {DOWN, R, 2, 50, 50, 0}, {MOVE, R, 0, 50, 40, 1}},
         ZOOMED | PANNED},
        {"right drag zooms without the zoom bit", CameraManipulator::ROTATE, 0,
         {{DOWN, R, 2, 50, 50, 0}, {MOVE, R, 0, 50, 40, 1}}, ZOOMED | PANNED},
        {"middle drag rotates", CameraManipulator::ROTATE, ALL & ~unsigned(CameraManipulator::SPIN),
         {{DOWN, M, 1, 50, 50, 0}, {MOVE, M, 0, 60, 50, 1}}, ROTATED},
        {"ctrl-middle drag pans", CameraManipulator::ROTATE, ALL,
         {{DOWN, M | CTRL, 1, 50, 50, 0}, {MOVE, M | CTRL, 0, 60, 50, 1}}, PANNED},
        {"middle drag with nothing available is consumed", CameraManipulator::ROTATE, 0,
         {{DOWN, M, 1, 50, 50, 0}, {MOVE, M, 0, 60, 50, 1}}, NONE},
        {"wheel zooms", CameraManipulator::ROTATE, ALL, {{WHEEL, 120, 0, 0, 0, 1}}, ZOOMED | PANNED},
        {"wheel without the zoom bit", CameraManipulator::ROTATE, 0, {{WHEEL, 120, 0, 0, 0, 0}}, NONE},
        {"arrow key turns", CameraManipulator::ROTATE, ALL, {{KEY, KEY_LEFT, 0, 0, 0, 1}}, ROTATED},
        {"other key", CameraManipulator::ROTATE, ALL, {{KEY, 'A', 0, 0, 0, 0}}, NONE},
        {"escape in rotate", CameraManipulator::ROTATE, ALL, {{KEY, KEY_ESCAPE, 0, 0, 0, 0}}, NONE},
        {"touch press is left to the gestures", CameraManipulator::ROTATE, ALL,
         {{DOWN, L | KEYFLAG_TOUCH, 0, 50, 50, 0}, {MOVE, L | KEYFLAG_TOUCH, 0, 80, 80, 0}}, NONE},
        {"zero-size rubber band", CameraManipulator::ZOOM_BOX, ALL,
         {{DOWN, L, 0, 50, 50, 0}, {MOVE, L, 0, 50, 50, 1}, {UP, 0, 0, 50, 50, 0}}, NONE},
    };
    for (const Script& s : scripts) {
        SCOPED_TRACE(s.name);
        ViewDoc fresh;
        FakeHost h;
        auto st = std::make_shared<ViewState>(&h, fresh.doc, fresh.updater);
        CameraManipulator m(fresh.frame, st, nullptr);
        camera = bvxsg::borrowed(m);
        m.setOperation(s.operation);
        m.setAvailOperations(s.available);
        const Camera before = fresh.camera();
        for (std::size_t i = 0; i < s.events.size(); ++i)
            EXPECT_EQ(run(s.events[i]), s.events[i].expected) << "event " << i;
        EXPECT_EQ(changeOf(before, fresh.camera()), s.change);
    }
}

TEST_F(CameraScripts, DragKeepsSizeCullersOnlyWhileTheButtonIsHeld)
{
    EXPECT_EQ(run({DOWN, L, 0, 10, 10, 0}), 0);
    EXPECT_EQ(run({MOVE, L, 0, 20, 10, 1}), 1);
    EXPECT_TRUE(v.renderer->viewMoving);
    EXPECT_EQ(v.rt->visibility.filter1.size(), 1);
    EXPECT_EQ(v.rt->visibility.filter2.size(), 1);
    EXPECT_EQ(v.rt->visibility.filter3.size(), 1);
    EXPECT_EQ(run({MOVE, L, 0, 30, 10, 1}), 1);
    EXPECT_EQ(v.rt->visibility.filter1.size(), 1);  // added once, threshold updated
    EXPECT_EQ(run({UP, 0, 0, 30, 10, 1}), 1);
    EXPECT_FALSE(v.renderer->viewMoving);
    EXPECT_EQ(v.rt->visibility.filter1.size(), 0);
}

TEST_F(CameraScripts, ArrowKeyTurnsTenDegreesAndEscapeLeavesZoomModes)
{
    const auto r0 = v.camera().modelRotation();
    EXPECT_EQ(run({KEY, KEY_UP, 0, 0, 0, 1}), 1);
    const auto d = bvxmath::MatrixUtils::multiply(bvxmath::MatrixUtils::inverse(r0, 1e-6f), v.camera().modelRotation());
    EXPECT_NEAR(std::fabs(bvxmath::QuatUtils::getAngle(bvxmath::QuatUtils::create(d))), 0.17451f, 2e-3f);

    camera->setOperation(CameraManipulator::ZOOM_BOX);
    EXPECT_TRUE(v.renderer->postRenderers.contains(camera->zoomboxRenderer()));
    EXPECT_EQ(run({KEY, KEY_ESCAPE, 0, 0, 0, 1}), 1);
    EXPECT_EQ(camera->getOperation(), CameraManipulator::ROTATE);
    // Escape does not unregister the box renderer; the next operation change does.
    EXPECT_TRUE(v.renderer->postRenderers.contains(camera->zoomboxRenderer()));
    camera->setOperation(CameraManipulator::PAN);
    EXPECT_FALSE(v.renderer->postRenderers.contains(camera->zoomboxRenderer()));
}

TEST_F(CameraScripts, RubberBandShowsWhileDraggingAndZoomsOnRelease)
{
    camera->setOperation(CameraManipulator::ZOOM_BOX);
    const float zoom = v.camera().zoomFactor();
    EXPECT_EQ(run({DOWN, L, 0, 100, 100, 0}), 0);
    EXPECT_EQ(run({MOVE, L, 0, 200, 180, 1}), 1);
    EXPECT_TRUE(camera->zoomboxRenderer()->hasGeometry());
    EXPECT_EQ(v.rt->visibility.filter1.size(), 0);  // no culling in the rubber band
    EXPECT_EQ(run({UP, 0, 0, 200, 180, 1}), 1);
    EXPECT_FALSE(camera->zoomboxRenderer()->hasGeometry());
    EXPECT_LT(v.camera().zoomFactor(), zoom);
}

TEST_F(CameraScripts, ButtonPressStopsARunningAnimation)
{
    camera->play(bvxsg::SCView::OR_FRONT, 50);
    ASSERT_TRUE(host.isRunning(ViewState::TIMER_ID));
    EXPECT_EQ(host.intervals[ViewState::TIMER_ID], 30u);
    for (int i = 0; i < 10; ++i)
        state->animate();
    const auto mid = v.camera().modelRotation();
    run({DOWN, L, 0, 5, 5, 0});
    EXPECT_FALSE(host.isRunning(ViewState::TIMER_ID));
    state->animate();  // a late tick after the stop moves nothing
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(v.camera().modelRotation()[i], mid[i], 1e-6f);
}

TEST_F(CameraScripts, NextAndPreviousStepThroughTheStandardViews)
{
    std::vector<int> seen;
    for (int i = 0; i < 8; ++i) {
        camera->next();
        seen.push_back(camera->currentOrientation());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 4, 2, 6, 5, 0, 1}));

    // After the slide show the cycle is sorted for good.
    CameraManipulator fresh(v.frame, state, nullptr);
    fresh.play(100, true);
    EXPECT_TRUE(state->isPlaying());
    seen.clear();
    for (int i = 0; i < 7; ++i) {
        fresh.next();
        seen.push_back(fresh.currentOrientation());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 0}));
    state->reset();
    EXPECT_FALSE(state->isPlaying());
}

TEST_F(CameraScripts, CommandsWithoutTheirTablesDoNothing)
{
    auto empty = std::make_shared<bvx::DocumentImpl>();
    auto frame = std::make_shared<bvxui::Frame>(nullptr, empty, v.updater);
    CameraManipulator m(frame, state, nullptr);
    EXPECT_TRUE(m.changeView());
    m.hideSelected();
    m.isolate();
    m.showAll();
    m.zoomToSelection();
    EXPECT_TRUE(v.updater->hints.empty());
    EXPECT_EQ(m.getRenderMode(), -1);
    EXPECT_FALSE(m.isOrtho());
    EXPECT_EQ(m.mouseMotion(KEYFLAG_LBUTTON, 1, 1), NOT_CONSUMED);
}

TEST_F(CameraScripts, HideIsolateAndShowChangeOnlyNodeBits)
{
    v.doc->setSchema(bvxsg::SID_SCENE_TOPO, std::make_shared<bvxsg::SCSceneTopo>());
    v.rt->visibility.nodeVisible.assign(4, true);
    v.rt->selection.nodes.insert(2);
    camera->isolate();
    EXPECT_EQ(v.rt->visibility.nodeVisible, (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(v.rt->selection.nodes.size(), 1);  // isolate keeps the selection
    camera->hideSelected();
    EXPECT_FALSE(v.rt->visibility.nodeVisible[2]);
    EXPECT_TRUE(v.rt->selection.nodes.empty());
    camera->showAll();
    EXPECT_EQ(v.rt->visibility.nodeVisible, (std::vector<bool>(4, true)));
    EXPECT_EQ(v.updater->hints, (std::vector<short>{9, 9, 10}));
}

TEST_F(CameraScripts, StoredViewsStepFromNoCurrentViewAndWrap)
{
    struct Recorder : bvxsg::IActionFunctor
    {
        std::vector<int> keys;
        bool execute(const int& key) override { keys.push_back(key); return true; }
    };
    auto activator = std::make_shared<Recorder>();
    v.view->shared = activator;
    v.view->viewValue1 = 1;  // stored views shown, none current (-1)
    v.pmi->views.insert(nullptr);
    camera->next();
    EXPECT_TRUE(activator->keys.empty());  // one stored view: nothing to step to
    v.pmi->views.insert(nullptr);
    v.pmi->views.insert(nullptr);
    camera->next();
    camera->previous();
    v.view->viewValue2 = 2;
    camera->next();
    v.view->viewValue2 = 0;
    camera->previous();
    EXPECT_EQ(activator->keys, (std::vector<int>{0, 2, 0, 2}));
    EXPECT_TRUE(camera->isModelViewsActive());
    EXPECT_TRUE(camera->isModelViewsPresent());
}
