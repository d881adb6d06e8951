// The segment lists of line primitives: strips, loops and line lists become segment pairs over
// the block's own vertex numbers; other modes and ranges outside their block get none; the
// list is built again when a primitive or a block changes, and kept otherwise; a segment an
// earlier primitive of its block holds is left out, and its primitive reaches back to that one.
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
        EXPECT_FALSE(batches.range(key).batched) << key;
    }
    for (int key : {strip, loop, list}) {
        EXPECT_TRUE(batches.range(key).batched) << key;
        EXPECT_EQ(batches.range(key).reach, key);
    }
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

// Edges walked from both sides: each repeat of a segment (either direction, same block) is left
// out after its first copy, the primitive losing it reaches back to the one keeping it, and the
// whole segments of any primitives can still be had.
TEST(LineBatches, RepeatedSegmentsAreLeftOutAndTheirPrimitivesReachBack)
{
    using Mode = bvxsg::PrimitiveInfo;
    auto res = std::make_shared<bvxsg::SCSceneRes>();
    std::vector<int> fan, back;   // vertex 0 with 20 others: one bucket past the small size
    for (int k = 1; k <= 20; ++k) {
        fan.insert(fan.end(), {0, k});
        back.insert(back.end(), {k, 0});
    }
    res->indexBuffers.insert(block({1, 2, 3, /*3*/ 3, 2, /*5*/ 2, 1, 4, 5, /*9*/ 7, 8, 9, /*12*/ 9, 7, /*14*/ 1, 2}));
    res->indexBuffers.insert(block({5, 4, 6}));
    std::vector<int> third = fan;
    third.insert(third.end(), back.begin(), back.end());
    res->indexBuffers.insert(block(third));
    struct Case
    {
        int mode, first, count, block;
        std::vector<std::uint32_t> kept;
        int reach;   // offset from the primitive's own key
    };
    const std::vector<Case> cases = {
        {Mode::MODE_LINE_STRIP, 0, 3, 0, {1, 2, 2, 3}, 0},
        {Mode::MODE_LINE_STRIP, 3, 2, 0, {}, -1},               // 3-2 reversed: all left out
        {Mode::MODE_LINES, 5, 4, 0, {4, 5}, -2},                // 2-1 goes, 4-5 stays
        {Mode::MODE_LINE_STRIP, 0, 3, 1, {5, 4, 4, 6}, 0},      // same numbers, other block
        {2, 9, 3, 0, {7, 8, 8, 9, 9, 7}, 0},                    // a loop closes with 9-7
        {Mode::MODE_LINE_STRIP, 12, 2, 0, {}, -1},              // 9-7 again
        {Mode::MODE_LINE_STRIP, 14, 2, 0, {}, -6},              // 1-2 in the same direction
        {Mode::MODE_LINES, 0, 80, 2, {fan.begin(), fan.end()}, 0},   // the fan and its way back
    };
    for (const Case& c : cases)
        addLine(*res, c.mode, c.first, c.count, c.block);
    bvxgllist::LineBatches batches;
    batches.refresh(res);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const int key = static_cast<int>(i);
        const bvxgllist::LineBatches::Range r = batches.range(key);
        EXPECT_TRUE(r.batched) << key;
        EXPECT_EQ(segmentsOf(batches, key), cases[i].kept) << key;
        EXPECT_EQ(r.reach, key + cases[i].reach) << key;
        if (key > 0) {
            EXPECT_EQ(r.first, batches.range(key - 1).first + batches.range(key - 1).count) << key;
        }
    }
    std::uint32_t count = 0;
    const std::uint32_t* whole = batches.wholeSegments(1, 2, count);
    EXPECT_EQ(std::vector<std::uint32_t>(whole, whole + count), (std::vector<std::uint32_t>{3, 2, 2, 1, 4, 5}));
    whole = batches.wholeSegments(7, 7, count);
    EXPECT_EQ(std::vector<std::uint32_t>(whole, whole + count), std::vector<std::uint32_t>(third.begin(), third.end()));
    // A run asked for again is the one kept; others push out the least recently used.
    const std::uint32_t* again = batches.wholeSegments(1, 2, count);
    EXPECT_EQ(batches.wholeSegments(1, 2, count), again);
    EXPECT_EQ(std::vector<std::uint32_t>(again, again + count), (std::vector<std::uint32_t>{3, 2, 2, 1, 4, 5}));
    for (int key = 3; key < 7; ++key)
        batches.wholeSegments(key, key, count);
    const std::uint32_t* fresh = batches.wholeSegments(1, 2, count);
    EXPECT_EQ(std::vector<std::uint32_t>(fresh, fresh + count), (std::vector<std::uint32_t>{3, 2, 2, 1, 4, 5}));
    for (const auto& [from, last] : std::vector<std::pair<int, int>>{{2, 1}, {-1, 0}, {7, 8}}) {
        batches.wholeSegments(from, last, count);
        EXPECT_EQ(count, 0u) << from << ".." << last;
    }
}

// Many primitives (enough for the list to be made on several threads), two blocks over the
// same vertex numbers, strips, lists and loops whose segments repeat across the list: what
// stays, where each primitive starts and how far it reaches back are what one pass in list
// order with a set of the segments seen per block gives.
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
        std::vector<int> modes, firsts, counts, blockOf;
        for (int key = 0; key < primitives; ++key) {
            const int b = int(next(2));
            // Half the primitives walk an earlier one backwards (in either block), anywhere
            // before them in the list.
            const int earlier = key > 0 && next(2) == 0 ? int(next(std::uint32_t(key))) : -1;
            const int mode = earlier >= 0 ? modes[std::size_t(earlier)]
                             : next(4) == 0 ? Mode::MODE_LINES
                             : next(8) == 0 ? 2
                                            : Mode::MODE_LINE_STRIP;
            const int count = earlier >= 0 ? counts[std::size_t(earlier)]
                              : mode == Mode::MODE_LINES ? 2 * int(1 + next(2))
                                                         : int(2 + next(3));
            std::vector<int> points;
            if (earlier >= 0) {
                const std::vector<int>& from = indices[std::size_t(blockOf[std::size_t(earlier)])];
                points.assign(from.begin() + firsts[std::size_t(earlier)],
                              from.begin() + firsts[std::size_t(earlier)] + count);
                std::reverse(points.begin(), points.end());
            } else {
                for (int i = 0; i < count; ++i)
                    points.push_back(int(next(vertices)));
            }
            modes.push_back(mode);
            firsts.push_back(int(indices[std::size_t(b)].size()));
            counts.push_back(count);
            blockOf.push_back(b);
            indices[std::size_t(b)].insert(indices[std::size_t(b)].end(), points.begin(), points.end());
        }
        res->indexBuffers.insert(block(indices[0]));
        res->indexBuffers.insert(block(indices[1]));
        for (int key = 0; key < primitives; ++key)
            addLine(*res, modes[key], firsts[key], counts[key], blockOf[key]);
        bvxgllist::LineBatches batches;
        batches.refresh(res);

        std::vector<std::map<std::pair<std::uint32_t, std::uint32_t>, int>> seen(2);
        std::uint32_t first = 0;
        int leftOut = 0;
        for (int key = 0; key < primitives; ++key) {
            std::uint32_t whole = 0;
            const std::uint32_t* all = batches.wholeSegments(key, key, whole);
            const std::vector<std::uint32_t> segments(all, all + whole);
            std::vector<std::uint32_t> stays;
            int reach = key;
            for (std::size_t i = 0; i + 1 < segments.size(); i += 2) {
                const auto edge = std::minmax(segments[i], segments[i + 1]);
                const auto found = seen[std::size_t(blockOf[key])].emplace(edge, key);
                if (found.second) {
                    stays.insert(stays.end(), {segments[i], segments[i + 1]});
                } else {
                    reach = std::min(reach, found.first->second);
                    ++leftOut;
                }
            }
            const bvxgllist::LineBatches::Range r = batches.range(key);
            ASSERT_TRUE(r.batched) << key;
            ASSERT_EQ(r.first, first) << key;
            ASSERT_EQ(segmentsOf(batches, key), stays) << key;
            // A reach more than 65,533 keys back reads as the first primitive.
            ASSERT_EQ(r.reach, key - reach > 65533 ? 0 : reach) << key;
            first += r.count;
        }
        EXPECT_GT(leftOut, primitives / 4);
    }
}
