// A hole feature.
#pragma once

#include "data/data_export.h"
#include "math/Tuple.h"

namespace bvxsg {

class DATA_API Hole
{
public:
    Hole() = default;
    // The parameters share the members' names: in the initializer list the name outside the
    // parentheses is the member, the one inside the parameter.
    Hole(const bvxmath::Tuple<float, 3>& position, const bvxmath::Tuple<float, 3>& axis,
         const float& size)
        : position(position), axis(axis), size(size)
    {
    }

    bvxmath::Tuple<float, 3> position;
    bvxmath::Tuple<float, 3> axis;
    float size = 0.0f;
};

} // namespace bvxsg
