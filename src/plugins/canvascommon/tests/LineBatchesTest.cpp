// The segment lists of line primitives: strips, loops and line lists become segment pairs over
// the block's own vertex numbers; other modes and ranges outside their block get none; the
// list is built again when a primitive or a block changes, and kept otherwise.
#include "../LineBatches.h"

#include "data/IndexInfo.h"
#include "data/PrimitiveInfo.h"
#include "data/SCSceneRes.h"

#include <gtest/gtest.h>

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
    for (int key : {points, outside, single, noBlock, -1, 99})
        EXPECT_EQ(batches.range(key).count, 0u) << key;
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
