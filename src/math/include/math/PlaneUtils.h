#pragma once
// Planes (a, b, c, d) meaning a x + b y + c z + d = 0, held as Tuple<float, 4>.
#include "math/Tuple.h"
#include "math/math_export.h"

namespace bvxmath {

class MATH_API PlaneUtils
{
public:
    // Unit normal n = normalised(normal), d = -(n . point).
    static Tuple<float, 4> create(const Tuple<float, 3>& point, const Tuple<float, 3>& normal);
    // Signed a x + b y + c z + d (the distance for a unit normal).
    static float distance(const Tuple<float, 4>& plane, const Tuple<float, 3>& point);
    // True when both points lie strictly on the same side.
    static bool checkSameSide(const Tuple<float, 4>& plane, const Tuple<float, 3>& p1,
                              const Tuple<float, 3>& p2);
    // The plane's point on the first axis whose coefficient is at least 0.001 in magnitude,
    // the origin when there is none.
    static Tuple<float, 3> getPointOnPlane(const Tuple<float, 4>& plane);
    // Orthogonal projection of point onto the plane (for a unit normal).
    static Tuple<float, 3> project(const Tuple<float, 3>& point, const Tuple<float, 4>& plane);
    // Where the line through p1 and p2 meets the plane; false when both points are strictly on
    // one side or the line is (nearly) parallel to the plane.
    static bool getIntersection(const Tuple<float, 4>& plane, const Tuple<float, 3>& p1,
                                const Tuple<float, 3>& p2, Tuple<float, 3>& point);
    // Line of intersection of two planes: point nearest the origin and a second point along
    // the line. False (outputs untouched) when the planes are parallel within eps.
    static bool intersect(const Tuple<float, 4>& plane1, const Tuple<float, 4>& plane2,
                          Tuple<float, 3>& point, Tuple<float, 3>& point2, const float& eps);
    // Circle through three points. On failure (coincident or collinear points) radius and
    // normal are zeroed, centre is left as it was, and the result is false.
    static bool circle(const Tuple<float, 3>& p1, const Tuple<float, 3>& p2,
                       const Tuple<float, 3>& p3, const float& eps, Tuple<float, 3>& centre,
                       float& radius, Tuple<float, 3>& normal);
};

} // namespace bvxmath
