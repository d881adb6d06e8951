#pragma once
// Picking rays from window points and their intersections with planes and triangles.
#include "math/Ray.h"
#include "math/math_export.h"

namespace bvxmath {

class MATH_API RayUtils
{
public:
    // Ray through window pixel (x, y) of a width x height viewport, y counted from the top;
    // m is the inverse of the view-projection matrix. The direction is a unit vector.
    static Ray createRay(int x, int y, unsigned int width, unsigned int height,
                         const Tuple<float, 16>& m);
    // Where the ray's line meets the plane (t may be negative); false, outputs untouched,
    // when the ray is parallel to the plane.
    static bool intersection(const Ray& ray, const Tuple<float, 4>& plane, Tuple<float, 3>& point,
                             float& t);
    // t = (point - origin) . direction, foot = origin + direction t.
    static void project(const Ray& ray, const Tuple<float, 3>& point, float& t,
                        Tuple<float, 3>& foot);
    // Whether the ray's line meets triangle (a, b, c), edges and corners included. A degenerate
    // triangle or a parallel ray leaves the outputs untouched; a miss zeroes them.
    static bool rayTriangleIntersect(const Ray& ray, const Tuple<float, 3>& a,
                                     const Tuple<float, 3>& b, const Tuple<float, 3>& c,
                                     float& distance, Tuple<float, 3>& hit,
                                     Tuple<float, 3>& normal);

private:
    static Tuple<float, 3> unproject(const Tuple<float, 3>& p, unsigned int width,
                                     unsigned int height, const Tuple<float, 16>& m);
};

} // namespace bvxmath
