/*
 * Solves plane, line and circle problems with dot and cross products on plain tuples, keeping no
 * state between calls. Of the methods that handle plane tuples, only create normalises the normal.
 * The others use the coefficients as they come, so project relies on a unit normal.
 */
#include "math/PlaneUtils.h"

#include "math/PointUtils.h"
#include "math/TupleUtils.h"

#include <cmath>

namespace bvxmath {

namespace {

typedef Tuple<float, 3> Vec3;
typedef TupleUtils<float, 3> V3;

const float kAxisThreshold = 0.001f;

inline Vec3 normalOf(const Tuple<float, 4>& plane)
{
    return Vec3(plane[0], plane[1], plane[2]);
}

inline Vec3 normalized(Vec3 v)
{
    V3::normalize(v);
    return v;
}

} // namespace

Tuple<float, 4> PlaneUtils::create(const Vec3& point, const Vec3& normal)
{
    const Vec3 n = normalized(normal);
    return Tuple<float, 4>(n[0], n[1], n[2], -V3::dot(n, point));
}

float PlaneUtils::distance(const Tuple<float, 4>& plane, const Vec3& point)
{
    return plane[0] * point[0] + plane[1] * point[1] + plane[2] * point[2] + plane[3];
}

bool PlaneUtils::checkSameSide(const Tuple<float, 4>& plane, const Vec3& p1, const Vec3& p2)
{
    // A point on the plane makes the product 0 and so counts as on neither side; distances 2 and
    // -3 give -6, also false.
    return distance(plane, p1) * distance(plane, p2) > 0.0f;
}

Vec3 PlaneUtils::getPointOnPlane(const Tuple<float, 4>& plane)
{
    // One non-zero component is enough: (0, 2, 0, -6) skips x and gives (0, 3, 0).
    Vec3 q;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(plane[i]) >= kAxisThreshold) {
            q[i] = -plane[3] / plane[i];
            break;
        }
    }
    return q;
}

Vec3 PlaneUtils::project(const Vec3& point, const Tuple<float, 4>& plane)
{
    const Vec3 n = normalOf(plane);
    const Vec3 q = getPointOnPlane(plane);
    return V3::subtract(point, V3::scale(n, V3::dot(n, V3::subtract(point, q))));
}

bool PlaneUtils::getIntersection(const Tuple<float, 4>& plane, const Vec3& p1, const Vec3& p2,
                                 Vec3& point)
{
    const float d1 = distance(plane, p1);
    if (d1 * distance(plane, p2) > 0.0f)
        return false;
    const Vec3 dir = normalized(V3::subtract(p1, p2));
    const float a = V3::dot(normalOf(plane), dir);
    // Also refuses p1 == p2 (a zero-length line), whose direction is NaN.
    if (!(std::fabs(a) >= kAxisThreshold))
        return false;
    // d1 and a both scale with the normal's length, so it cancels in the quotient. For plane (0,
    // 0, 1, 0), p1 = (0, 0, 3) and p2 = (0, 0, -1), d1 is 3, a is 1 and the point is the origin.
    point = V3::subtract(p1, V3::scale(dir, d1 / a));
    return true;
}

bool PlaneUtils::intersect(const Tuple<float, 4>& plane1, const Tuple<float, 4>& plane2,
                           Vec3& point, Vec3& point2, const float& eps)
{
    const Vec3 n1 = normalOf(plane1), n2 = normalOf(plane2);
    const float d1 = plane1[3], d2 = plane2[3];
    const float h = V3::dot(n2, n2);
    const float e = V3::dot(n1, n1);
    const float g = V3::dot(n1, n2);
    // Equals the squared length of n1 x n2, which falls to 0 as the planes become parallel.
    const float det = h * e - g * g;
    if (eps > std::fabs(det))
        return false;
    const float inv = 1.0f / det;
    const float c1 = (d2 * g - d1 * h) * inv;
    const float c2 = (d1 * g - d2 * e) * inv;
    // Planes x = 2 and y = 3 give c1 = 2, c2 = 3 and the point (2, 3, 0).
    point = V3::add(V3::scale(n1, c1), V3::scale(n2, c2));
    point2 = V3::add(point, PointUtils::cross(n1, n2));
    return true;
}

bool PlaneUtils::circle(const Vec3& p1, const Vec3& p2, const Vec3& p3, const float& eps,
                        Vec3& centre, float& radius, Vec3& normal)
{
    // normal is written before the collinearity test, so a failure there has to clear it again.
    auto fail = [&]() {
        radius = 0.0f;
        normal = Vec3();
        return false;
    };
    Vec3 u = V3::subtract(p2, p1);
    if (eps > V3::magnitude(u))
        return fail();
    V3::normalize(u);
    Vec3 v = V3::subtract(p3, p1);
    if (eps > V3::magnitude(v))
        return fail();
    V3::normalize(v);
    normal = normalized(PointUtils::cross(u, v));

    const Vec3 m1 = V3::scale(V3::add(p1, p2), 0.5f);
    const Vec3 d1 = normalized(PointUtils::cross(u, normal));
    const Vec3 m2 = V3::scale(V3::add(p1, p3), 0.5f);
    const Vec3 d2 = normalized(PointUtils::cross(normal, v));

    // Parallel bisectors (collinear or nearly collinear points, NaN for exactly collinear
    // ones) cannot be intersected.
    const float o = V3::dot(d2, d1);
    // Squared sine of the angle between the bisectors, so eps bounds an angle here but a length
    // above.
    const float denom = 1.0f - o * o;
    if (!(denom > eps))
        return fail();

    const Vec3 m = V3::subtract(m2, m1);
    // Points (0, 0, 0), (2, 0, 0) and (0, 2, 0) give o = 0, t = -1 and centre (1, 1, 0).
    const float t = (V3::dot(m, d1) - V3::dot(m, d2) * o) / denom;
    centre = V3::add(m1, V3::scale(d1, t));
    radius = V3::magnitude(V3::subtract(p1, centre));
    return true;
}

} // namespace bvxmath
