// Inline vector steps of the box tests, computing exactly as the math library's TupleUtils
// (same operations in the same order) without a call per step.
#pragma once

#include "math/Tuple.h"

#include <cmath>

namespace bvxex {
namespace boxmath {

typedef bvxmath::Tuple<float, 3> V;

inline float dot(const V& a, const V& b)
{
    float s = 0.0f;
    s += a[0] * b[0];
    s += a[1] * b[1];
    s += a[2] * b[2];
    return s;
}
inline V sub(const V& a, const V& b) { return V(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }
inline float magnitude(const V& a) { return static_cast<float>(std::sqrt(static_cast<double>(dot(a, a)))); }
inline V unit(V v)
{
    const float r = 1.0f / magnitude(v);
    v[0] = r * v[0];
    v[1] = r * v[1];
    v[2] = r * v[2];
    return v;
}

} // namespace boxmath
} // namespace bvxex
