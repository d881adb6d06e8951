// A reader on another thread (an exporter) against rebuilds on this one (the BOM pane).
#include "BomFixtures.h"

#include "bommodel/BOMUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

namespace {

TEST(BomSnapshots, ReadersSeeWholeListsWhileTheTableIsRebuilt)
{
    auto topo = bomtest::makeTopology(bomtest::assembly());
    auto bom = std::make_shared<bvxsg::SCBom>(topo);
    // The empty text is the table after a cleanup or before the first build. The other four texts
    // are the lists of strategies 0 to 3, the values round % 4 gives.
    const std::set<std::wstring> complete = {
        L"", L"Bolt{2,6} Plate{3} Bolt{7}", L"SubA{1,4} Bolt{7}", L"SubA{1,4} Frame{5}",
        L"SubA{1} Bolt{2} Plate{3} SubA{4} Frame{5} Bolt{6} Bolt{7}"};

    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        // Fifty reads are required even after done is set, so the count check below holds when the
        // reader starts late.
        while (!done.load() || reads.load() < 50) {
            const bvxsg::SCBom copy = bom->snapshot();
            if (!bomtest::brokenInvariant(copy).empty() || !complete.count(bomtest::describe(copy)))
                ++torn;
            ++reads;
        }
    });
    for (int round = 0; round < 400; ++round) {
        const int strategy = round % 4;
        if (round % 3 == 0) {
            // cleanup takes the table's mutex itself, so the guard follows it; held across the
            // call, it would block this thread on its own lock.
            bom->cleanup();
            auto guard = bom->lock();
            bom->strategy = strategy;
        } else {
            bvxsgutils::BOMUtils::rebuild(topo, bom, 0, strategy);
        }
    }
    done = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GE(reads.load(), 50);
}

} // namespace
