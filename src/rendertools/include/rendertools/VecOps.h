// Inline vector arithmetic on 3-tuples for the geometry builders (not exported).
#pragma once

#include "math/Tuple.h"

#include <cmath>

namespace bvxglutils {
namespace vec {

typedef bvxmath::Tuple<float, 3> V3;

inline V3 operator+(const V3& a, const V3& b) { return V3(a[0] + b[0], a[1] + b[1], a[2] + b[2]); }
inline V3 operator-(const V3& a, const V3& b) { return V3(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }
inline V3 operator-(const V3& a) { return V3(-a[0], -a[1], -a[2]); }
inline V3 operator*(const V3& a, float s) { return V3(a[0] * s, a[1] * s, a[2] * s); }
inline V3 operator/(const V3& a, float s) { return V3(a[0] / s, a[1] / s, a[2] / s); }
inline float dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline V3 cross(const V3& a, const V3& b)
{
    return V3(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
}
inline float length(const V3& a) { return std::sqrt(dot(a, a)); }
inline float distance(const V3& a, const V3& b) { return length(a - b); }
// No zero test, as the callers' formulas expect: a zero vector gives non-finite components.
inline V3 normalized(const V3& a) { return a / length(a); }
inline bool equal(const V3& a, const V3& b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

} // namespace vec
} // namespace bvxglutils
