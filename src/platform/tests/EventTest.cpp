#include "platform/Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace bvxsys;

TEST(Event, ManualResetReleasesEveryWaiterAndStaysSet)
{
    Event ev(true, false);
    EXPECT_FALSE(ev.waitFor(0));
    std::atomic<int> woken{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i)
        threads.emplace_back([&] {
            ev.wait();
            ++woken;
        });
    ev.set();
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(woken, 3);
    EXPECT_TRUE(ev.isSet());
    EXPECT_TRUE(ev.waitFor(0));
    ev.reset();
    EXPECT_FALSE(ev.waitFor(10));
}

TEST(Event, AutoResetClearsOnEachSuccessfulWait)
{
    Event ev(false, true);
    EXPECT_TRUE(ev.waitFor(0));
    EXPECT_FALSE(ev.isSet());
    EXPECT_FALSE(ev.waitFor(5));
    std::thread setter([&] { ev.set(); });
    EXPECT_TRUE(ev.waitFor(5000));
    setter.join();
    EXPECT_FALSE(ev.isSet());
}
