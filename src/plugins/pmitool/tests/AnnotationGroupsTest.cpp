// The tree's grouping of a node's PMI: fixed group order whatever the PMI order, Others for
// unknown kinds, sections in no group, keys kept in the node's order.
#include "AnnotationGroups.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

using namespace bvxpmi;

TEST(AnnotationGroups, FixedOrderOthersLastAndNoSections)
{
    // (key, type): keys above 65536 are kept as they are.
    const std::vector<std::pair<int, int>> pmis = {
        {7, 8}, {70000, 3}, {2, 17}, {3, 1}, {4, 99}, {5, 0}, {6, 15}, {8, 3}, {9, 10}, {10, 16}, {11, 13},
        {12, 5}, {13, 4}, {14, 2}, {15, 6},
    };
    struct Expected {
        int code, tag;
        std::vector<int> pmis;
        unsigned int label;
    };
    const Expected expected[] = {
        {5, 0, {3, 5}, 117},      {7, 3, {70000, 8}, 118}, {2, 16, {10}, 119}, {3, 13, {11}, 120},
        {4, 15, {6}, 121},        {10, 5, {12}, 122},      {6, 4, {13}, 123},  {8, 2, {14}, 124},
        {9, 8, {7}, 125},         {11, 10, {9}, 126},      {0, 18, {4, 15}, 128},
    };
    const std::vector<AnnotationGroup> groups = groupByKind(pmis);
    ASSERT_EQ(groups.size(), std::size(expected));
    for (size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(groups[i].code, expected[i].code) << i;
        EXPECT_EQ(groups[i].tag, expected[i].tag) << i;
        EXPECT_EQ(groups[i].pmis, expected[i].pmis) << i;
        EXPECT_EQ(groupLabelId(groups[i].code), expected[i].label) << i;
    }
    EXPECT_EQ(groupLabelId(42), 128u);
    // Only sections: no group at all.
    EXPECT_TRUE(groupByKind({{1, 17}, {2, 17}}).empty());
}

} // namespace
