#pragma once
// Rotations as quaternions (x, y, z, w), w the scalar part, held as Tuple<float, 4>.
#include "math/Tuple.h"
#include "math/math_export.h"

namespace bvxmath {

class MATH_API QuatUtils
{
public:
    // Rotation by angle radians about axis (normalised here).
    static Tuple<float, 4> create(const Tuple<float, 3>& axis, const float& angle);
    // Quaternion of the rotation in the upper 3x3 block of a column-major matrix.
    static Tuple<float, 4> create(const Tuple<float, 16>& matrix);
    // Rotation matrix of a unit quaternion (not normalised first).
    static Tuple<float, 16> create(const Tuple<float, 4>& q);
    // 2 acos(w), radians; NaN when |w| > 1.
    static float getAngle(const Tuple<float, 4>& q);
    // Rotation axis; (x, y, z) unscaled when sin(angle / 2) is too small to divide by.
    static Tuple<float, 3> getAxis(const Tuple<float, 4>& q);
    // The rotation of q scaled by t: t = 0 gives (0, 0, 0, 1), t = 1 gives q back.
    static Tuple<float, 4> interpolate(const Tuple<float, 4>& q, float t);
};

} // namespace bvxmath
