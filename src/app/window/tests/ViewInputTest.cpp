// Input dispatch over recording manipulators: which chains pass the status on, which stop at
// the first manipulator that handles the event, and which are blocked while a load or a save
// runs.
#include "app/window/ViewInput.h"

#include "rendermodel/ICanvas.h"
#include "rendermodel/IManipulator.h"
#include "rendermodel/SCRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using bvxgl::FrameStatus;
using bvxview::Gesture;
using bvxview::ViewInput;

struct Log
{
    std::vector<std::string> calls;  // "<order>:<event>:<status in>"
};

class Recorder : public bvxgl::ITouchManipulator
{
public:
    Recorder(Log& log, short order, FrameStatus answer) : ITouchManipulator(nullptr), m_log(log), m_order(order), m_answer(answer) {}

    FrameStatus mouseButtonDown(FrameStatus s, unsigned int, bvxgl::MouseButton, int, int) override { return note("down", s); }
    FrameStatus mouseButtonUp(FrameStatus s, unsigned int, bvxgl::MouseButton, int, int) override { return note("up", s); }
    FrameStatus mouseButtonDblClk(FrameStatus s, unsigned int, bvxgl::MouseButton, int, int) override { return note("dbl", s); }
    FrameStatus mouseMotion(unsigned int, int, int) override { return note("move", bvxgl::NOT_CONSUMED); }
    FrameStatus mouseWheel(unsigned int, int) override { return note("wheel", bvxgl::NOT_CONSUMED); }
    FrameStatus keyDown(FrameStatus s, unsigned int, unsigned int, unsigned int) override { return note("keydown", s); }
    FrameStatus keyUp(FrameStatus s, unsigned int, unsigned int, unsigned int) override { return note("keyup", s); }
    FrameStatus OnGesturePan(FrameStatus s, int, int, int, int) override { return note("pan", s); }
    FrameStatus OnGestureZoom(FrameStatus s, int, int, long) override { return note("zoom", s); }
    FrameStatus OnGestureTwoFingerTap(FrameStatus s, int, int) override { return note("tap", s); }
    short order() override { return m_order; }
    bool setCursor() override
    {
        m_log.calls.push_back(std::to_string(m_order) + ":cursor");
        return m_answer == bvxgl::CONSUMED;
    }

private:
    FrameStatus note(const char* what, FrameStatus in)
    {
        m_log.calls.push_back(std::to_string(m_order) + ":" + what + ":" + std::to_string(int(in)));
        return m_answer;
    }
    Log& m_log;
    short m_order;
    FrameStatus m_answer;
};

// A plain manipulator without gestures.
class Plain : public bvxgl::IManipulator
{
public:
    Plain(Log& log, short order) : IManipulator(nullptr), m_log(log), m_order(order) {}
    FrameStatus mouseWheel(unsigned int, int) override { return bvxgl::NOT_CONSUMED; }
    FrameStatus keyDown(FrameStatus s, unsigned int, unsigned int, unsigned int) override { return s; }
    FrameStatus keyUp(FrameStatus s, unsigned int, unsigned int, unsigned int) override { return s; }
    short order() override { return m_order; }
    bool setCursor() override { return false; }
    FrameStatus mouseButtonDown(FrameStatus s, unsigned int, bvxgl::MouseButton, int, int) override
    {
        m_log.calls.push_back(std::to_string(m_order) + ":down:" + std::to_string(int(s)));
        return s;
    }

private:
    Log& m_log;
    short m_order;
};

class NullCanvas : public bvxgl::ICanvas
{
public:
    bool OnCreate() override { return true; }
    void OnDestroy() override {}
    void OnDraw() const override {}
    void OnSize(unsigned int, unsigned int, unsigned int, unsigned int) override {}
    void Invalidate() override { ++invalidated; }
    int invalidated = 0;
};

class Target : public bvxview::IInputTarget
{
public:
    std::shared_ptr<bvxgl::SCRenderer> r = std::make_shared<bvxgl::SCRenderer>();
    bool document = true;
    bool isBusy = false;
    int invalidations = 0, viewRepaints = 0, mainRepaints = 0, waitCursors = 0;

    std::shared_ptr<bvxgl::SCRenderer> renderer() const override { return r; }
    bool hasDocument() const override { return document; }
    bool busy() const override { return isBusy; }
    void invalidateCanvases() override { ++invalidations; }
    void repaintView() override { ++viewRepaints; }
    void repaintMainWindow() override { ++mainRepaints; }
    void showWaitCursor() override { ++waitCursors; }
};

class ViewInputTest : public ::testing::Test
{
protected:
    // Manipulators at the orders the program uses; answers per order.
    void install(const std::vector<std::pair<short, FrameStatus>>& chain)
    {
        for (const auto& [order, answer] : chain)
            target.r->manipulators.insert(std::make_shared<Recorder>(log, order, answer));
        target.r->canvases.push_back(std::make_shared<NullCanvas>());
    }
    Log log;
    Target target;
    ViewInput input{target};
};

TEST_F(ViewInputTest, ButtonChainsPassTheStatusOnAndNeverStopEarly)
{
    install({{1000, bvxgl::NOT_CONSUMED}, {200, bvxgl::CONSUMED}, {800, bvxgl::NOT_CONSUMED}});
    for (auto kind : {ViewInput::Button::Down, ViewInput::Button::Up, ViewInput::Button::DoubleClick}) {
        log.calls.clear();
        input.button(kind, 0, bvxgl::BUTTON_LEFT, 5, 5);
        const std::string e = kind == ViewInput::Button::Down ? "down" : kind == ViewInput::Button::Up ? "up" : "dbl";
        // Lowest order first; each gets the status the one before returned.
        EXPECT_EQ(log.calls, (std::vector<std::string>{"200:" + e + ":0", "800:" + e + ":1", "1000:" + e + ":0"}));
    }
    EXPECT_EQ(target.mainRepaints, 3);
    EXPECT_EQ(target.invalidations, 3);
}

TEST_F(ViewInputTest, MotionAndWheelStopAtTheFirstThatHandles)
{
    install({{200, bvxgl::NOT_CONSUMED}, {800, bvxgl::CONSUMED}, {1000, bvxgl::CONSUMED}});
    input.motion(0, 1, 1);
    input.wheel(0, -120);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"200:move:0", "800:move:0", "200:wheel:0", "800:wheel:0"}));
    EXPECT_EQ(target.viewRepaints, 2);
    EXPECT_EQ(target.invalidations, 2);
}

TEST_F(ViewInputTest, NothingHandledMeansNoRepaintForMotion)
{
    install({{200, bvxgl::NOT_CONSUMED}});
    input.motion(0, 1, 1);
    EXPECT_EQ(target.viewRepaints, 0);
    EXPECT_EQ(target.invalidations, 0);
}

TEST_F(ViewInputTest, KeysCarryTheStatusAndStopAtTheFirstHandled)
{
    install({{200, bvxgl::NOT_CONSUMED}, {600, bvxgl::CONSUMED}, {800, bvxgl::NOT_CONSUMED}});
    input.keyDown('A', 1, 0);
    input.keyUp('A', 1, 0);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"200:keydown:0", "600:keydown:0", "200:keyup:0", "600:keyup:0"}));
    // Each key: once for the handler, once afterwards, and the main window repainted.
    EXPECT_EQ(target.invalidations, 4);
    EXPECT_EQ(target.mainRepaints, 2);
}

TEST_F(ViewInputTest, GesturesReachOnlyTouchManipulators)
{
    target.r->manipulators.insert(std::make_shared<Plain>(log, 100));
    install({{799, bvxgl::CONSUMED}, {800, bvxgl::NOT_CONSUMED}});
    bvxview::GestureData d;
    input.gesture(Gesture::Zoom, d);
    input.gesture(Gesture::Pan, d);
    input.gesture(Gesture::TwoFingerTap, d);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"799:zoom:0", "799:pan:0", "799:tap:0"}));
    EXPECT_EQ(target.viewRepaints, 3);
}

struct GateCase
{
    const char* name;
    bool document;
    bool busy;
    bool buttonsRun;  // buttons, motion, key up
};

class GateTest : public ViewInputTest, public ::testing::WithParamInterface<GateCase>
{
};

TEST_P(GateTest, LoadsAndSavesBlockButtonsMotionAndKeyUpOnly)
{
    install({{200, bvxgl::NOT_CONSUMED}});
    target.document = GetParam().document;
    target.isBusy = GetParam().busy;
    input.button(ViewInput::Button::Down, 0, bvxgl::BUTTON_LEFT, 0, 0);
    input.motion(0, 0, 0);
    input.keyUp('A', 1, 0);
    const std::size_t gated = log.calls.size();
    EXPECT_EQ(gated, GetParam().buttonsRun ? 3u : 0u);
    // The wheel and key down are never gated.
    input.wheel(0, 120);
    input.keyDown('A', 1, 0);
    EXPECT_EQ(log.calls.size(), gated + 2);
}

INSTANTIATE_TEST_SUITE_P(States, GateTest,
                         ::testing::Values(GateCase{"idle", true, false, true}, GateCase{"busy", true, true, false},
                                           GateCase{"nodocument", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewInputTest, CursorIsTheWaitCursorWhileBusyElseTheFirstManipulatorsChoice)
{
    install({{200, bvxgl::NOT_CONSUMED}, {800, bvxgl::CONSUMED}, {1000, bvxgl::CONSUMED}});
    EXPECT_TRUE(input.setCursor());
    EXPECT_EQ(log.calls, (std::vector<std::string>{"200:cursor", "800:cursor"}));
    target.isBusy = true;
    log.calls.clear();
    EXPECT_TRUE(input.setCursor());
    EXPECT_EQ(target.waitCursors, 1);
    EXPECT_TRUE(log.calls.empty());
}

TEST(ViewInputWheel, DeltaIsASigned16BitValue)
{
    EXPECT_EQ(ViewInput::wheelDelta(120), 120);
    EXPECT_EQ(ViewInput::wheelDelta(-120), -120);
    EXPECT_EQ(ViewInput::wheelDelta(0x18000), -32768);
}

} // namespace
