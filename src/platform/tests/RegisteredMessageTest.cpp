#include "platform/RegisteredMessage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace bvxsys;

TEST(RegisteredMessage, OneNumberPerNameForEveryThread)
{
    // Eight threads register the same forty names in different orders at the same time: each
    // name gets one number, the same for every thread, and no two names share one.
    const int names = 40;
    const int threads = 8;
    std::vector<std::vector<std::uint32_t>> seen(threads, std::vector<std::uint32_t>(names));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < names; ++i) {
                const int n = (t % 2) ? names - 1 - i : i;
                seen[t][n] = registerMessage("MESSAGE_" + std::to_string(n));
            }
        });
    for (auto& w : workers)
        w.join();
    std::set<std::uint32_t> distinct;
    for (int n = 0; n < names; ++n) {
        EXPECT_GE(seen[0][n], kFirstRegisteredMessage);
        EXPECT_LE(seen[0][n], kLastRegisteredMessage);
        for (int t = 1; t < threads; ++t)
            EXPECT_EQ(seen[t][n], seen[0][n]) << "name " << n << ", thread " << t;
        distinct.insert(seen[0][n]);
    }
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(names));

    // Names are compared exactly; an empty name has no number.
    EXPECT_EQ(registerMessage("MESSAGE_7"), seen[0][7]);
    EXPECT_NE(registerMessage("message_7"), seen[0][7]);
    EXPECT_EQ(registerMessage(""), 0u);
}

// The range, once used up, stays used up for the process: the test runs in a child of its own,
// so that the other tests of a program run whole still get numbers.
static int useUpTheRange()
{
    const std::uint32_t first = registerMessage("FIRST");
    std::uint32_t last = first;
    std::uint32_t taken = 1;
    for (int i = 0;; ++i) {
        const std::uint32_t n = registerMessage("FILL_" + std::to_string(i));
        if (n == 0)
            break;
        if (n != last + 1) {
            std::fprintf(stderr, "number %u after %u\n", n, last);
            return 1;
        }
        last = n;
        ++taken;
    }
    if (last != kLastRegisteredMessage || taken != kLastRegisteredMessage - first + 1) {
        std::fprintf(stderr, "last %u, %u taken\n", last, taken);
        return 1;
    }
    // Names registered before keep their numbers.
    if (registerMessage("FIRST") != first || registerMessage("FILL_0") != first + 1) {
        std::fprintf(stderr, "an earlier name lost its number\n");
        return 1;
    }
    return 0;
}

TEST(RegisteredMessage, NewNamesGetNoNumberOnceTheRangeIsUsedUp)
{
    EXPECT_EXIT(std::exit(useUpTheRange()), testing::ExitedWithCode(0), "");
}
