#include "twinedge/Ranges.h"

#include <gtest/gtest.h>

#include <atomic>
#include <pthread.h>
#include <stdexcept>
#include <vector>

namespace {

// Every index is visited once, whether or not the helper threads can be started: a process
// under a memory limit may have no room left for a thread's stack.
TEST(RangesTest, EveryIndexOnceEvenWhenNoThreadCanStart)
{
    for (const bool starved : {false, true}) {
        pthread_attr_t before;
        ASSERT_EQ(pthread_getattr_default_np(&before), 0);
        if (starved) {
            pthread_attr_t huge;
            pthread_attr_init(&huge);
            // A stack larger than any address space: every thread start fails.
            ASSERT_EQ(pthread_attr_setstacksize(&huge, std::size_t(1) << 46), 0);
            ASSERT_EQ(pthread_setattr_default_np(&huge), 0);
            pthread_attr_destroy(&huge);
        }
        std::vector<std::atomic<int>> seen(5000);
        bvxheutils::forRanges(seen.size(), 1, [&seen](std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i)
                ++seen[i];
        });
        ASSERT_EQ(pthread_setattr_default_np(&before), 0);
        pthread_attr_destroy(&before);
        for (std::size_t i = 0; i < seen.size(); ++i)
            ASSERT_EQ(seen[i].load(), 1) << "index " << i << (starved ? " without threads" : "");
    }
}

// A job that throws on a helper thread ends the loop with that exception, not the process.
TEST(RangesTest, AJobsExceptionReachesTheCaller)
{
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one processor: no helper thread runs a range";
    std::atomic<int> ranges{0};
    EXPECT_THROW(bvxheutils::forRanges(64, 1,
                                       [&ranges](std::size_t from, std::size_t) {
                                           ++ranges;
                                           if (from > 0)
                                               throw std::runtime_error("range failed");
                                       }),
                 std::runtime_error);
    EXPECT_GT(ranges.load(), 1);
}

} // namespace
