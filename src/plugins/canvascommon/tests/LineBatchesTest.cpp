// The segment lists of line primitives: strips, loops and line lists become segment pairs over
// the block's own vertex numbers; other modes and ranges outside their block get none; the
// list is built again when a primitive or a block changes, and kept otherwise.
#include "../LineBatches.h"

#include "data/IndexInfo.h"
#include "data/PrimitiveInfo.h"
#include "data/SCSceneRes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

std::shared_ptr<bvxsg::IndexInfo> block(const std::vector<int>& indices)
{
    auto info = std::make_shared<bvxsg::IndexInfo>();
    info->count = static_cast<int>(indices.size());
    info->data = std::shared_ptr<int[]>(new int[indices.size()]);
    for (std::size_t i = 0; i < indices.size(); ++i)
        info->data[i] = indices[i];
    return info;
}

int addLine(bvxsg::SCSceneRes& res, int mode, int first, int count, int blockKey)
{
    bvxsg::PrimitiveInfo p;
    p.mode = mode;
    p.first = first;
    p.count = count;
    const int key = res.polylinePrimitives.insert(p);
    res.polylineIndexBuffer.insert(key, blockKey, -1);
    return key;
}

std::vector<std::uint32_t> segmentsOf(const bvxgllist::LineBatches& batches, int primitive)
{
    const bvxgllist::LineBatches::Range r = batches.range(primitive);
    return std::vector<std::uint32_t>(batches.indices() + r.first, batches.indices() + r.first + r.count);
}

} // namespace

TEST(LineBatches, EachLineModeBecomesSegmentsAndTheRestDrawsAlone)
{
    auto res = std::make_shared<bvxsg::SCSceneRes>();
    res->indexBuffers.insert(block({7, 8, 9, 4, 5, 6, 1, 2, 3, 10, 11, 12}));
    const int strip = addLine(*res, bvxsg::PrimitiveInfo::MODE_LINE_STRIP, 0, 3, 0);
    const int loop = addLine(*res, 2, 3, 3, 0);
    const int list = addLine(*res, bvxsg::PrimitiveInfo::MODE_LINES, 6, 4, 0);
    const int points = addLine(*res, bvxsg::PrimitiveInfo::MODE_POINTS, 0, 3, 0);
    const int outside = addLine(*res, bvxsg::PrimitiveInfo::MODE_LINE_STRIP, 10, 4, 0);
    const int single = addLine(*res, bvxsg::PrimitiveInfo::MODE_LINE_STRIP, 0, 1, 0);
    const int noBlock = addLine(*res, bvxsg::PrimitiveInfo::MODE_LINE_STRIP, 0, 2, 3);
    bvxgllist::LineBatches batches;
    batches.refresh(res);
    EXPECT_EQ(segmentsOf(batches, strip), (std::vector<std::uint32_t>{7, 8, 8, 9}));
    EXPECT_EQ(segmentsOf(batches, loop), (std::vector<std::uint32_t>{4, 5, 5, 6, 6, 4}));
    EXPECT_EQ(segmentsOf(batches, list), (std::vector<std::uint32_t>{1, 2, 3, 10}));
    for (int key : {points, outside, single, noBlock, -1, 99}) {
        EXPECT_EQ(batches.range(key).count, 0u) << key;
        EXPECT_FALSE(batches.range(key).batched()) << key;
    }
    for (int key : {strip, loop, list})
        EXPECT_TRUE(batches.range(key).batched()) << key;
    // Consecutive primitives follow one another in the list, so that a run draws in one call.
    EXPECT_EQ(batches.range(loop).first, batches.range(strip).first + batches.range(strip).count);
}

TEST(LineBatches, ListFollowsNewPrimitivesAndBlocksAndIsKeptOtherwise)
{
    auto res = std::make_shared<bvxsg::SCSceneRes>();
    res->indexBuffers.insert(block({0, 1, 2}));
    const int first = addLine(*res, bvxsg::PrimitiveInfo::MODE_LINE_STRIP, 0, 2, 0);
    bvxgllist::LineBatches batches;
    batches.refresh(res);
    const std::uint32_t* kept = batches.indices();
    batches.refresh(res);
    EXPECT_EQ(batches.indices(), kept);
    EXPECT_EQ(segmentsOf(batches, first), (std::vector<std::uint32_t>{0, 1}));

    const int second = addLine(*res, bvxsg::PrimitiveInfo::MODE_LINE_STRIP, 1, 2, 0);
    batches.refresh(res);
    EXPECT_EQ(segmentsOf(batches, second), (std::vector<std::uint32_t>{1, 2}));

    res->indexBuffers.setValue(0, block({5, 6, 7}));
    batches.refresh(res);
    EXPECT_EQ(segmentsOf(batches, first), (std::vector<std::uint32_t>{5, 6}));
    EXPECT_EQ(segmentsOf(batches, second), (std::vector<std::uint32_t>{6, 7}));

    // Other resources of the same shape are read afresh.
    auto other = std::make_shared<bvxsg::SCSceneRes>(*res);
    other->indexBuffers.setValue(0, block({3, 4, 5}));
    batches.refresh(other);
    EXPECT_EQ(segmentsOf(batches, first), (std::vector<std::uint32_t>{3, 4}));
    batches.refresh(nullptr);
    EXPECT_EQ(batches.range(first).count, 0u);
}

// Many primitives (enough for the list to be made on several threads), two blocks, strips,
// lists and loops, some repeating earlier segments: every primitive's segments are in the list,
// each primitive's after the one before it, as one pass in key order writes them.
TEST(LineBatches, ManyPrimitivesOnSeveralThreadsGiveWhatOnePassInOrderGives)
{
    using Mode = bvxsg::PrimitiveInfo;
    for (const int primitives : {40, 150000}) {
        auto res = std::make_shared<bvxsg::SCSceneRes>();
        std::uint32_t seed = 12345;
        const auto next = [&seed](std::uint32_t below) {
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) % below;
        };
        const std::uint32_t vertices = static_cast<std::uint32_t>(primitives + 3);
        std::vector<std::vector<int>> indices(2);
        std::vector<std::vector<std::uint32_t>> want;
        for (int key = 0; key < primitives; ++key) {
            const int b = int(next(2));
            const int mode = next(4) == 0 ? Mode::MODE_LINES : next(8) == 0 ? 2 : Mode::MODE_LINE_STRIP;
            const int count = mode == Mode::MODE_LINES ? 2 * int(1 + next(2)) : int(2 + next(3));
            std::vector<int> points;
            for (int i = 0; i < count; ++i)
                points.push_back(int(next(vertices)));
            std::vector<std::uint32_t> segments;
            if (mode == Mode::MODE_LINES) {
                segments.assign(points.begin(), points.end());
            } else {
                for (int i = 0; i + 1 < count; ++i)
                    segments.insert(segments.end(), {std::uint32_t(points[i]), std::uint32_t(points[i + 1])});
                if (mode == 2)
                    segments.insert(segments.end(), {std::uint32_t(points.back()), std::uint32_t(points[0])});
            }
            want.push_back(segments);
            addLine(*res, mode, int(indices[std::size_t(b)].size()), count, b);
            indices[std::size_t(b)].insert(indices[std::size_t(b)].end(), points.begin(), points.end());
        }
        res->indexBuffers.insert(block(indices[0]));
        res->indexBuffers.insert(block(indices[1]));
        bvxgllist::LineBatches batches;
        batches.refresh(res);
        std::uint32_t first = 0;
        for (int key = 0; key < primitives; ++key) {
            const bvxgllist::LineBatches::Range r = batches.range(key);
            ASSERT_TRUE(r.batched()) << key;
            ASSERT_EQ(r.first, first) << key;
            ASSERT_EQ(segmentsOf(batches, key), want[std::size_t(key)]) << key;
            first += r.count;
        }
    }
}
