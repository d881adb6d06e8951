/*
 * Turns window pixels into rays and measures those rays against planes, points and triangles.
 * createRay unprojects one pixel at two depths and joins the results into a unit direction. The
 * other methods take any Ray, but t from project and the triangle distance are true lengths only
 * if its direction is a unit vector.
 */
#include "math/RayUtils.h"

#include "math/MatrixUtils.h"
#include "math/PlaneUtils.h"
#include "math/PointUtils.h"
#include "math/TupleUtils.h"

#include <cmath>

namespace bvxmath {

namespace {

typedef Tuple<float, 3> Vec3;
typedef TupleUtils<float, 3> V3;

const float kParallelThreshold = 1e-11f;

} // namespace

Vec3 RayUtils::unproject(const Vec3& p, unsigned int width, unsigned int height,
                         const Tuple<float, 16>& m)
{
    // Maps pixels to -1..1 with y flipped: in an 800 x 600 viewport, (400, 0) becomes (0, 1). Both
    // sizes must be non-zero.
    const Vec3 ndc(2.0f * p[0] / static_cast<float>(width) - 1.0f,
                   1.0f - 2.0f * p[1] / static_cast<float>(height), p[2]);
    return MatrixUtils::transformPoint(m, ndc);
}

Ray RayUtils::createRay(int x, int y, unsigned int width, unsigned int height,
                        const Tuple<float, 16>& m)
{
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    // The ray starts at the point of depth 0 and heads for the one of depth 1.
    const Vec3 nearPoint = unproject(Vec3(fx, fy, 0.0f), width, height, m);
    const Vec3 farPoint = unproject(Vec3(fx, fy, 1.0f), width, height, m);
    Vec3 dir = V3::subtract(farPoint, nearPoint);
    V3::normalize(dir);
    return Ray(nearPoint, dir);
}

bool RayUtils::intersection(const Ray& ray, const Tuple<float, 4>& plane, Vec3& point, float& t)
{
    const float e = V3::dot(Vec3(plane[0], plane[1], plane[2]), ray.direction());
    if (std::fabs(e) < kParallelThreshold)
        return false;
    // The plane's normal need not be a unit vector, since its length cancels. From (0, 0, 5) along
    // (0, 0, -1), plane (0, 0, 1, 0) gives 5 / 1 = 5.
    t = -PlaneUtils::distance(plane, ray.origin()) / e;
    point = V3::add(ray.origin(), V3::scale(ray.direction(), t));
    return true;
}

void RayUtils::project(const Ray& ray, const Vec3& point, float& t, Vec3& foot)
{
    t = V3::dot(V3::subtract(point, ray.origin()), ray.direction());
    foot = V3::add(ray.origin(), V3::scale(ray.direction(), t));
}

bool RayUtils::rayTriangleIntersect(const Ray& ray, const Vec3& a, const Vec3& b, const Vec3& c,
                                    float& distance, Vec3& hit, Vec3& normal)
{
    const Vec3 e1 = V3::subtract(b, a);
    const Vec3 e2 = V3::subtract(c, a);
    Vec3 n = PointUtils::cross(e1, e2);
    if (std::fabs(n[0]) < kParallelThreshold && std::fabs(n[1]) < kParallelThreshold &&
        std::fabs(n[2]) < kParallelThreshold)
        return false;
    const Vec3& origin = ray.origin();
    const Vec3& dir = ray.direction();
    // The sign of k is not tested, so the triangle can be hit from either face.
    const float k = V3::dot(dir, n);
    if (std::fabs(k) < kParallelThreshold)
        return false;

    // s is the ray parameter negated, which is why the next step subtracts.
    const float s = (V3::dot(origin, n) - V3::dot(a, n)) / k;
    hit = V3::subtract(origin, V3::scale(dir, s));

    const Vec3 w = V3::subtract(hit, a);
    const float uu = V3::dot(e1, e1), vv = V3::dot(e2, e2), uv = V3::dot(e1, e2);
    const float wu = V3::dot(w, e1), wv = V3::dot(w, e2);
    const float q0 = uv * uv - uu * vv;
    bool inside = false;
    // p and q are the weights of e1 and e2 in w; inside means neither is negative and their sum is
    // at most 1. In triangle (0, 0, 0), (1, 0, 0), (0, 1, 0), the point (0.25, 0.25, 0) has p = q
    // = 0.25.
    const float p = (uv * wv - vv * wu) / q0;
    if (!(p < 0.0f || p > 1.0f)) {
        const float q = (uv * wu - uu * wv) / q0;
        inside = !(q < 0.0f || p + q > 1.0f);
    }
    if (!inside) {
        // hit already holds the point on the triangle's plane, so a miss has to clear it.
        hit = Vec3();
        normal = Vec3();
        distance = 0.0f;
        return false;
    }
    // Negative when the triangle lies behind the origin, which still counts as a hit.
    distance = V3::dot(V3::subtract(hit, origin), dir);
    V3::normalize(n);
    // The direction follows the winding a, b, c, not the side the ray comes from.
    normal = n;
    return true;
}

} // namespace bvxmath
