#include "data/StepWatch.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using std::chrono::hours;
using std::chrono::milliseconds;

TEST(StepWatchTest, ChecksDoNothingWithoutAWatch) { EXPECT_NO_THROW(bvxsg::checkStep()); }

TEST(StepWatchTest, TheHookEndsTheStepAndTheStepStaysEnded)
{
    int calls = 0;
    int steps = 0;
    bvxsg::StepWatch watch([&calls] { return ++calls == 3; }, milliseconds(0));
    try {
        for (; steps < 10; ++steps)
            bvxsg::checkStep();
    } catch (const bvxsg::StepStopped&) { }
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(watch.stopped());
    // Later checks of the same step end it again without asking the hook.
    EXPECT_THROW(bvxsg::checkStep(), bvxsg::StepStopped);
    EXPECT_EQ(calls, 3);
}

TEST(StepWatchTest, TheHookWaitsForItsInterval)
{
    int calls = 0;
    bvxsg::StepWatch watch([&calls] { return ++calls > 0; }, hours(1));
    for (int i = 0; i < 1000; ++i)
        bvxsg::checkStep();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(watch.stopped());
}

TEST(StepWatchTest, ChecksInsideTheHookAndAfterTheWatchAreLeftAlone)
{
    int calls = 0;
    {
        bvxsg::StepWatch outer([] { return true; }, milliseconds(0));
        {
            // The hook's own work (events it passes on) reaches check points too.
            bvxsg::StepWatch inner(
                [&calls] {
                    ++calls;
                    bvxsg::checkStep();
                    return false;
                },
                milliseconds(0));
            EXPECT_NO_THROW(bvxsg::checkStep());
            EXPECT_NO_THROW(bvxsg::checkStep());
        }
        EXPECT_EQ(calls, 2);
        // The inner watch gone, the outer one is in place again.
        EXPECT_THROW(bvxsg::checkStep(), bvxsg::StepStopped);
    }
    EXPECT_NO_THROW(bvxsg::checkStep());
}

} // namespace
