/*
 * Converts rotations between axis and angle, quaternion and matrix form, using half-angle sines
 * and cosines. interpolate takes a quaternion apart with getAxis and getAngle, scales the angle
 * and rebuilds it through create. The conversions out of a quaternion expect unit length, which is
 * not checked.
 */
#include "math/QuatUtils.h"

#include "math/TupleUtils.h"

#include <cmath>

namespace bvxmath {

namespace {

const float kAxisThreshold = 0.001f;

inline float sqrtf1(float x)
{
    return static_cast<float>(std::sqrt(static_cast<double>(x)));
}

} // namespace

Tuple<float, 4> QuatUtils::create(const Tuple<float, 3>& axis, const float& angle)
{
    Tuple<float, 3> n = axis;
    TupleUtils<float, 3>::normalize(n);
    const float half = angle / 2.0f;
    const float s = static_cast<float>(std::sin(static_cast<double>(half)));
    const float c = static_cast<float>(std::cos(static_cast<double>(half)));
    // A quarter turn about z gives about (0, 0, 0.7071, 0.7071).
    return Tuple<float, 4>(n[0] * s, n[1] * s, n[2] * s, c);
}

Tuple<float, 4> QuatUtils::create(const Tuple<float, 16>& m)
{
    Tuple<float, 4> q;
    // For a rotation matrix this sum is 4 w w, so s below becomes 1 / (4 w). Each difference of
    // mirrored elements is 4 w times a component, and s reduces it to that component.
    const float trace = m[0] + m[5] + m[10] + 1.0f;
    if (std::fabs(trace) > kAxisThreshold) {
        const float s = 0.5f / sqrtf1(trace);
        q[3] = 0.25f / s;
        q[0] = (m[6] - m[9]) * s;
        q[1] = (m[8] - m[2]) * s;
        q[2] = (m[1] - m[4]) * s;
    } else if (m[0] >= m[5] && m[0] >= m[10]) {
        // On a tie the branch of one of the two largest elements serves; the third element's
        // branch would divide by 0.
        const float s = 2.0f * sqrtf1(1.0f + m[0] - m[5] - m[10]);
        // With w near 0 the largest diagonal element picks the divisor, here s = 4 x. A half turn
        // about x has diagonal (1, -1, -1), so s = 4 and the result is (1, 0, 0, 0).
        q[0] = s / 4.0f;
        q[1] = (m[4] + m[1]) / s;
        q[2] = (m[8] + m[2]) / s;
        q[3] = (m[6] - m[9]) / s;
    } else if (m[5] >= m[10]) {
        const float s = 2.0f * sqrtf1(1.0f + m[5] - m[0] - m[10]);
        q[0] = (m[4] + m[1]) / s;
        q[1] = s / 4.0f;
        q[2] = (m[9] + m[6]) / s;
        q[3] = (m[8] - m[2]) / s;
    } else {
        const float s = 2.0f * sqrtf1(1.0f + m[10] - m[0] - m[5]);
        q[0] = (m[8] + m[2]) / s;
        q[1] = (m[9] + m[6]) / s;
        q[2] = s / 4.0f;
        q[3] = (m[1] - m[4]) / s;
    }
    return q;
}

Tuple<float, 16> QuatUtils::create(const Tuple<float, 4>& q)
{
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    // The elements not assigned below keep the 0 from the default constructor, which leaves no
    // translation.
    Tuple<float, 16> m;
    m[0] = 1.0f - 2.0f * (y * y + z * z);
    m[1] = 2.0f * (x * y + w * z);
    m[2] = 2.0f * (x * z - w * y);
    m[4] = 2.0f * (x * y - w * z);
    m[5] = 1.0f - 2.0f * (x * x + z * z);
    m[6] = 2.0f * (y * z + w * x);
    m[8] = 2.0f * (x * z + w * y);
    m[9] = 2.0f * (y * z - w * x);
    m[10] = 1.0f - 2.0f * (x * x + y * y);
    m[15] = 1.0f;
    return m;
}

float QuatUtils::getAngle(const Tuple<float, 4>& q)
{
    return 2.0f * static_cast<float>(std::acos(static_cast<double>(q[3])));
}

Tuple<float, 3> QuatUtils::getAxis(const Tuple<float, 4>& q)
{
    // This is the squared sine of the half angle, so division starts once the sine passes about
    // 0.032, a rotation of roughly 3.6 degrees.
    const float k = 1.0f - q[3] * q[3];
    float s = 1.0f;
    if (std::fabs(k) > kAxisThreshold) {
        const float root = sqrtf1(k);
        if (!(root < kAxisThreshold))
            s = root;
    }
    return Tuple<float, 3>(q[0] / s, q[1] / s, q[2] / s);
}

Tuple<float, 4> QuatUtils::interpolate(const Tuple<float, 4>& q, float t)
{
    const Tuple<float, 3> axis = getAxis(q);
    // A rotation without an axis (the identity) stays the identity for every t; normalising
    // its zero axis would give NaN.
    if (axis[0] == 0.0f && axis[1] == 0.0f && axis[2] == 0.0f)
        return Tuple<float, 4>(0.0f, 0.0f, 0.0f, 1.0f);
    // getAxis may return an unscaled, short vector for small rotations; create normalises it, so
    // the direction is all that matters. Halving a quarter turn about z gives about (0, 0, 0.3827,
    // 0.9239).
    return create(axis, getAngle(q) * t);
}

} // namespace bvxmath
