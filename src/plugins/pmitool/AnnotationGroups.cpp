#include "AnnotationGroups.h"

#include <cstddef>

namespace bvxpmi {

namespace {

struct Kind {
    int code;
    unsigned int label;
    int tag;
    int types[2];   // -1: unused
};

// In the order the groups appear under a node; Others (code 0) last.
const Kind kKinds[] = {
    {5, 117, 0, {0, 1}},   {7, 118, 3, {3, -1}},   {2, 119, 16, {16, -1}}, {3, 120, 13, {13, -1}},
    {4, 121, 15, {15, -1}}, {10, 122, 5, {5, -1}},  {6, 123, 4, {4, -1}},   {8, 124, 2, {2, -1}},
    {9, 125, 8, {8, -1}},  {11, 126, 10, {10, -1}},
};
constexpr int kOthersCode = 0;
constexpr unsigned int kOthersLabel = 128;

int kindOf(int type)
{
    for (int k = 0; k < int(sizeof kKinds / sizeof kKinds[0]); ++k)
        if (kKinds[k].types[0] == type || kKinds[k].types[1] == type)
            return k;
    return -1;
}

} // namespace

std::vector<AnnotationGroup> groupByKind(const std::vector<std::pair<int, int>>& pmis)
{
    constexpr int count = int(sizeof kKinds / sizeof kKinds[0]);
    std::vector<AnnotationGroup> all(count + 1);
    for (int k = 0; k < count; ++k) {
        all[std::size_t(k)].code = kKinds[k].code;
        all[std::size_t(k)].tag = kKinds[k].tag;
    }
    all[std::size_t(count)].code = kOthersCode;
    all[std::size_t(count)].tag = kOthersTag;
    for (const auto& [key, type] : pmis) {
        if (type == kSectionType)
            continue;
        const int k = kindOf(type);
        all[std::size_t(k < 0 ? count : k)].pmis.push_back(key);
    }
    std::vector<AnnotationGroup> made;
    for (AnnotationGroup& g : all)
        if (!g.pmis.empty())
            made.push_back(std::move(g));
    return made;
}

unsigned int groupLabelId(int code)
{
    for (const Kind& k : kKinds)
        if (k.code == code)
            return k.label;
    return kOthersLabel;
}

} // namespace bvxpmi
