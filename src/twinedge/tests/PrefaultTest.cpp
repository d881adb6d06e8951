#include "twinedge/PageArray.h"
#include "twinedge/Prefault.h"

#include "Resident.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

using bvxheutils::test::resident;

// A vector resized with its pages faulted first ends as resize leaves it: the old elements
// kept, the new ones given the value, at every size around the prefault threshold, from empty
// and from a vector that already holds elements, in room it has or must find.
TEST(Prefault, ResizeKeepsTheElementsAndSetsTheNewOnes)
{
    const std::size_t big = bvxheutils::kPrefaultFrom / sizeof(std::uint32_t);
    struct Case {
        std::size_t before, reserved, after;
    };
    const Case cases[] = {
        {0, 0, 10}, {0, 0, big - 1}, {0, 0, big}, {0, 0, 3 * big + 5}, {1000, 0, 1000 + big},
        {big, 0, 3 * big}, {big, 4 * big, 3 * big}, {3 * big, 0, big}, {5, 0, 5},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> v;
        v.reserve(c.reserved);
        for (std::size_t i = 0; i < c.before; ++i)
            v.push_back(static_cast<std::uint32_t>(i * 3u + 1u));
        const std::size_t capacityBefore = v.capacity();
        bvxheutils::resizePrefaulted(v, c.after, 0xABCDEF01u);
        ASSERT_EQ(v.size(), c.after) << c.before << " " << c.after;
        for (std::size_t i = 0; i < c.after; ++i)
            ASSERT_EQ(v[i], i < c.before ? static_cast<std::uint32_t>(i * 3u + 1u) : 0xABCDEF01u)
                << c.before << " " << c.after << " " << i;
        if (c.after <= capacityBefore)
            EXPECT_EQ(v.capacity(), capacityBefore) << "moved without need: " << c.before << " " << c.after;
        else
            EXPECT_GE(v.capacity(), std::max(c.after, 2 * c.before)) << c.before << " " << c.after;
    }
}

// Faulting pages in changes no byte, wherever the range starts and ends within a page, and
// fresh pages are in memory afterwards without having been written.
TEST(Prefault, FaultsPagesInWithoutChangingThem)
{
    const std::size_t bytes = std::size_t(32) << 20;
    std::vector<unsigned char> filled(bytes);
    for (std::size_t i = 0; i < bytes; ++i)
        filled[i] = static_cast<unsigned char>(i * 131u + 7u);
    for (const std::size_t offset : {std::size_t(0), std::size_t(1), std::size_t(4095), std::size_t(12345)})
        bvxheutils::prefault(filled.data() + offset, bytes - offset - offset / 2);
    for (std::size_t i = 0; i < bytes; ++i)
        ASSERT_EQ(filled[i], static_cast<unsigned char>(i * 131u + 7u)) << i;

    bvxheutils::PageArray<unsigned char> fresh = bvxheutils::makePageArray<unsigned char>(bytes);
    const std::size_t before = resident();
#ifdef MADV_POPULATE_WRITE
    if (madvise(fresh.get(), 4096, MADV_POPULATE_WRITE) != 0)
        GTEST_SKIP() << "this kernel does not fault pages in on request";
#else
    GTEST_SKIP() << "this system does not fault pages in on request";
#endif
    bvxheutils::prefault(fresh.get(), bytes);
    EXPECT_GE(resident(), before + bytes - (std::size_t(1) << 20));
    for (std::size_t i = 0; i < bytes; i += 4096)
        ASSERT_EQ(fresh[i], 0) << i;
}
