// A placement transform.
#pragma once

#include "data/data_export.h"
#include "math/Tuple.h"

namespace bvxsg {

class DATA_API Transform
{
public:
    Transform();

    bvxmath::Tuple<float, 16> matrix;   // column-major; identity by default
    bool isSet = false;                 // the source gave a transformation
};

} // namespace bvxsg
