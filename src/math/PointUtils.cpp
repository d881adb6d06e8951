/*
 * Computes a right-handed cross product, so swapping the arguments flips the result: (1, 0, 0)
 * with (0, 1, 0) gives (0, 0, 1).
 */
#include "math/PointUtils.h"

namespace bvxmath {

Tuple<float, 3> PointUtils::cross(const Tuple<float, 3>& a, const Tuple<float, 3>& b)
{
    return Tuple<float, 3>(a[1] * b[2] - a[2] * b[1],
                           a[2] * b[0] - a[0] * b[2],
                           a[0] * b[1] - a[1] * b[0]);
}

} // namespace bvxmath
