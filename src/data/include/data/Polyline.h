// A set of line strips held as a record.
#pragma once

#include "data/data_export.h"
#include "math/Tuple.h"

#include <vector>

namespace bvxsg {

// Strip i runs over points[starts[i]] .. points[starts[i + 1] - 1]; starts has one entry per
// strip plus one past the last, so fewer than two entries means no strip.
class DATA_API Polyline
{
public:
    std::vector<bvxmath::Tuple<float, 3>> points;
    std::vector<int> starts;
};

} // namespace bvxsg
