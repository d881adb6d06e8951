#pragma once
// Lines given more than once. The hard-edge walk gives a crease between two faces from both of
// its sides, as two polylines of the same points in opposite order, and a directed side that
// two triangles repeat once more in the same order: drawn, picked and measured, each is one
// edge, so only the first of them is kept.
#include "twinedge/twinedge_export.h"

#include <cstddef>
#include <vector>

namespace bvxheutils {

// Removes from starts and counts (of one length; line l holds counts[l] points of points from
// starts[l]) every line whose points an earlier line holds in the same or in the opposite order;
// the lines left keep their order and points is not changed. A line reaching outside points is
// never removed and never removes another. Returns how many lines were removed. Works on
// several threads for many lines.
TWINEDGE_API std::size_t removeRepeatedLines(const std::vector<int>& points, std::vector<int>& starts,
                                             std::vector<int>& counts);

} // namespace bvxheutils
