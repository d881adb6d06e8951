// Axis-aligned bounding box.
#pragma once

#include "data/data_export.h"
#include "math/Tuple.h"

namespace bvxsg {

// valid false means the box holds no point yet and min and max carry no meaning.
class DATA_API BBox
{
public:
    bvxmath::Tuple<float, 3> min;
    bvxmath::Tuple<float, 3> max;
    bool valid = false;
};

} // namespace bvxsg
