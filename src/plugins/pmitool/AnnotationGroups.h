// How the annotation tree groups a node's PMI by kind: the fixed order of the groups, the kinds
// each collects, the image and label of each, and sections left out of every group.
#pragma once

#include <utility>
#include <vector>

namespace bvxpmi {

// One group under a node: its image index (which also chooses its label), the PMI type that
// names it (18 for Others) and its PMI keys in the node's order.
struct AnnotationGroup {
    int code = 0;
    int tag = 0;
    std::vector<int> pmis;
};

constexpr int kOthersTag = 18;
constexpr int kSectionType = 17;

// The node's PMI, as (key, type) in the node's order, grouped; empty groups are not made.
std::vector<AnnotationGroup> groupByKind(const std::vector<std::pair<int, int>>& pmis);
// The label's string id of a group image index (128 "Others" for any unknown one).
unsigned int groupLabelId(int code);

} // namespace bvxpmi
