// Orders pick hits nearest first; hits within 0.001 in depth count as one.
#pragma once

#include "rendertools/rendertools_export.h"

#include <set>
#include <vector>

namespace bvxgl {
class PickResult;
}

namespace bvxglutils {

class RENDERTOOLS_API PickResultSorter
{
public:
    bool operator()(const bvxgl::PickResult& a, const bvxgl::PickResult& b) const;

    PickResultSorter& operator=(const PickResultSorter&) { return *this; }
};

typedef std::set<bvxgl::PickResult, PickResultSorter> SortedPickResults;

// The hits in a set ordered by PickResultSorter: of hits at equivalent depth the first stays.
RENDERTOOLS_API SortedPickResults sortPickResults(const std::vector<bvxgl::PickResult>& hits);

} // namespace bvxglutils
