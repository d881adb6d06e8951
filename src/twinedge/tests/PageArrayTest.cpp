#include "twinedge/PageArray.h"

#include "Resident.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

using bvxheutils::test::resident;

// Arrays of every size hold what is written to every element, from the heap below the mapping
// size and in mapped pages from it on.
TEST(PageArray, HoldsEveryElementAtAnySize)
{
    for (const std::size_t count : {std::size_t(0), std::size_t(1), std::size_t(1000), std::size_t(1) << 18,
                                    (std::size_t(1) << 18) + 3, std::size_t(3) << 20}) {
        bvxheutils::PageArray<std::uint32_t> a = bvxheutils::makePageArray<std::uint32_t>(count);
        ASSERT_TRUE(a) << count;
        for (std::size_t i = 0; i < count; ++i)
            a[i] = static_cast<std::uint32_t>(i * 7u);
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(a[i], static_cast<std::uint32_t>(i * 7u)) << count << " at " << i;
        EXPECT_EQ(a.get_deleter().mapped != 0, count * 4 >= (std::size_t(1) << 20)) << count;
    }
    bvxheutils::PageArray<std::atomic<std::uint32_t>> counters =
        bvxheutils::makePageArray<std::atomic<std::uint32_t>>(std::size_t(1) << 19);
    counters[5].store(0);
    counters[5].fetch_add(3);
    EXPECT_EQ(counters[5].load(), 3u);
}

// A large array, once freed, leaves the process: after a bigger block was freed first (which
// makes the heap keep blocks of that size), a table of tens of megabytes is given back whole.
TEST(PageArray, FreedLargeArraysLeaveTheProcess)
{
    const std::size_t big = std::size_t(30) << 20, table = std::size_t(24) << 20;
    {
        char* larger = new char[big];
        std::memset(larger, 1, big);
        delete[] larger;
    }
    const std::size_t before = resident();
    {
        bvxheutils::PageArray<std::uint8_t> a = bvxheutils::makePageArray<std::uint8_t>(table);
        std::memset(a.get(), 1, table);
        EXPECT_GE(resident(), before + table / 2);
    }
    EXPECT_LT(resident(), before + table / 4);
}

TEST(PageArray, ACountPastTheAddressSpaceFailsAsBadAlloc)
{
    EXPECT_THROW(bvxheutils::makePageArray<std::uint32_t>(static_cast<std::size_t>(-1) / 2), std::bad_alloc);
}
