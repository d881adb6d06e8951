#pragma once
// Three-dimensional cross product.
#include "math/Tuple.h"
#include "math/math_export.h"

namespace bvxmath {

class MATH_API PointUtils
{
public:
    // a x b = (a.y b.z - a.z b.y, a.z b.x - a.x b.z, a.x b.y - a.y b.x)
    static Tuple<float, 3> cross(const Tuple<float, 3>& a, const Tuple<float, 3>& b);
};

} // namespace bvxmath
