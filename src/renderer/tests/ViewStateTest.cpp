// The view animation against a fake timer host: key frames land on their target after N + 1
// ticks (or sooner when ticks come late: a key frame lasts a fixed time), queues hold between frames and stop
// at the end, reset stops where it is.
#include "renderer/manip/ViewState.h"
#include "ManipTestSupport.h"

#include "data/IActionFunctor.h"
#include "data/SCInfo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

using namespace bvxgl;
using manipdoubles::FakeHost;
using manipdoubles::ViewDoc;

namespace {

class ViewStateTicks : public ::testing::Test
{
protected:
    ViewDoc v;
    FakeHost host;
    ViewState state{&host, v.doc, v.updater};
    // The clock the key frames are timed by: it stands still unless a test moves it.
    std::chrono::steady_clock::time_point now{};
    void SetUp() override
    {
        state.setClock([this] { return now; });
    }

    bool running() const { return host.isRunning(ViewState::TIMER_ID); }
    // Ticks until the timer stops (at most limit ticks); the number of ticks.
    int runToStop(int limit = 1000)
    {
        int ticks = 0;
        while (running() && ticks < limit) {
            state.animate();
            ++ticks;
        }
        return ticks;
    }
    float rotationError(bvxsg::SCView::ORIENTATION o) const
    {
        float worst = 0.0f;
        const auto& target = v.view->viewMatrices.getValue(o);
        for (int i = 0; i < 16; ++i)
            worst = std::fmax(worst, std::fabs(v.camera().modelRotation()[i] - target[i]));
        return worst;
    }
};

} // namespace

TEST_F(ViewStateTicks, SingleKeyFrameLandsOnTargetAtTickFiftyOne)
{
    bvxgl::CameraHelper::zoomBy(-0.4f, v.renderer->camera);  // zoomed in: the frame also zooms back
    state.play(bvxsg::SCView::OR_FRONT, 50);
    ASSERT_TRUE(running());
    EXPECT_EQ(host.intervals[ViewState::TIMER_ID], ViewState::TIMER_INTERVAL_MS);
    for (int i = 0; i < 50; ++i)
        state.animate();
    EXPECT_TRUE(running());
    EXPECT_GT(rotationError(bvxsg::SCView::OR_FRONT), 0.0f);  // not snapped yet
    v.renderer->viewMoving = true;
    state.animate();  // tick 51
    EXPECT_FALSE(running());
    EXPECT_LT(rotationError(bvxsg::SCView::OR_FRONT), 1e-5f);
    EXPECT_NEAR(v.camera().zoomFactor(), 1.0f, 1e-5f);
    EXPECT_FALSE(v.renderer->viewMoving);
    EXPECT_EQ(host.redraws, 51);
}

TEST_F(ViewStateTicks, SlowFramesSkipStepsSoThatAKeyFrameLastsItsTime)
{
    // Frames of 300 ms (a big model): the 50 steps are done by the second late tick, once
    // the key frame's time is up, and the next tick lands; a tick on time makes one step.
    state.play(bvxsg::SCView::OR_FRONT, 50);
    struct Tick {
        int ms;
        int stepsLeft;
        bool running;
    };
    for (const Tick& t : {Tick{0, 49, true}, Tick{300, 20, true}, Tick{300, 0, true}, Tick{30, -1, false}}) {
        now += std::chrono::milliseconds(t.ms);
        state.animate();
        EXPECT_EQ(state.stepsLeft(), t.stepsLeft) << t.ms;
        EXPECT_EQ(running(), t.running) << t.ms;
    }
    EXPECT_LT(rotationError(bvxsg::SCView::OR_FRONT), 1e-5f);
    EXPECT_EQ(host.redraws, 4) << "one picture a tick, however many steps it made";
}

TEST_F(ViewStateTicks, PlayingTheShownOrientationStartsNoTimer)
{
    state.play(bvxsg::SCView::OR_TOP, 50);  // the fresh camera already looks from the top
    EXPECT_FALSE(running());
    EXPECT_EQ(host.starts, 0);
}

TEST_F(ViewStateTicks, QueueHoldsBetweenFramesAndStopsAfterTheLast)
{
    std::deque<bvxsg::SCView::ORIENTATION> queue = {bvxsg::SCView::OR_FRONT, bvxsg::SCView::OR_RIGHT,
                                                    bvxsg::SCView::OR_BACK};
    state.play(queue, 50, false);
    EXPECT_FALSE(state.isPlaying());
    // Three frames of 50 steps, each followed by a hold of 50 ticks; the timer stops on the
    // tick after the last hold.
    EXPECT_EQ(runToStop(), 301);
    EXPECT_LT(rotationError(bvxsg::SCView::OR_BACK), 1e-3f);
}

TEST_F(ViewStateTicks, LoopingQueuePlaysUntilReset)
{
    state.play(std::deque<bvxsg::SCView::ORIENTATION>{bvxsg::SCView::OR_FRONT, bvxsg::SCView::OR_TOP}, 10, true);
    EXPECT_TRUE(state.isPlaying());
    EXPECT_EQ(runToStop(500), 500);
    state.reset();
    EXPECT_FALSE(running());
    EXPECT_FALSE(state.isPlaying());
}

TEST_F(ViewStateTicks, ResetStopsMidFrameWhereTheCameraIs)
{
    state.play(bvxsg::SCView::OR_FRONT, 50);
    for (int i = 0; i < 20; ++i)
        state.animate();
    const auto mid = v.camera().modelRotation();
    state.reset();
    EXPECT_FALSE(running());
    state.animate();  // a stray tick snaps to the pose reset() recorded: where it stopped
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(v.camera().modelRotation()[i], mid[i], 1e-5f);
    EXPECT_GT(rotationError(bvxsg::SCView::OR_FRONT), 1e-2f);
}

TEST_F(ViewStateTicks, ModelViewQueueWaitsFiftyTicksAndRefusedViewsMoveNothing)
{
    struct Refuse : bvxsg::IActionFunctor
    {
        int calls = 0;
        bool execute(const int&) override { ++calls; return false; }
    };
    auto activator = std::make_shared<Refuse>();
    v.view->shared = activator;
    state.play(0, 50);
    EXPECT_FALSE(running());  // refused: nothing to animate
    state.play(std::vector<int>{0, 1}, 50, false);
    for (int i = 0; i < 50; ++i)
        state.animate();
    EXPECT_EQ(activator->calls, 1);  // first model view taken 50 ticks after the start
}

TEST_F(ViewStateTicks, ZoomFitWithoutBoxesOnlyRepaints)
{
    v.doc->setSchema(bvxsg::SID_INFO, std::make_shared<bvxsg::SCInfo>());
    const float zoom = v.camera().zoomFactor();
    state.zoomFit();
    EXPECT_EQ(host.redraws, 1);
    EXPECT_EQ(v.camera().zoomFactor(), zoom);
    EXPECT_FALSE(running());
}
