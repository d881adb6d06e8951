/*
 * Builds corner, face and edge geometry from an oriented box's centre and three half axes, and
 * decides whether two such boxes are apart. The separation test first asks whether either box has
 * collapsed to a sheet: two solid boxes go through the fifteen-axis test, while a sheet is
 * compared as a polygon with the other box's faces. The free functions below the class work on
 * plain corner lists, so they rely on the corner order and normals that the face methods hand out.
 * Nothing is cached; each call recomputes from the half axes.
 */
#include "PartBox.h"

#include "math/PlaneUtils.h"
#include "BoxMath.h"
#include "math/TupleUtils.h"

#include <cmath>

namespace bvxex {

namespace {

typedef bvxmath::TupleUtils<float, 3> TU;

Vec3 unit(const Vec3& v) { return boxmath::unit(v); }

// Sign triples of each face's polygon.
const int kFaceSigns[6][4][3] = {
    {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
    {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}},
    {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},
    {{-1, -1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, -1, -1}},
    {{1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {1, 1, -1}},
    {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}},
};

const int kEdgeIds[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 2, 9, 6}, {10, 0, 11, 4}, {10, 3, 8, 7}, {11, 1, 9, 5}};

} // namespace

Vec3 cross(const Vec3& a, const Vec3& b)
{
    return Vec3(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
}

Vec3 PartBox::corner(int su, int sv, int sw) const
{
    Vec3 p;
    for (unsigned char i = 0; i < 3; ++i)
        p[i] = centre[i] + float(su) * halfAxisU[i] + float(sv) * halfAxisV[i] + float(sw) * halfAxisW[i];
    return p;
}

// An out-of-range face yields an empty list, which polygonsOverlap then treats as no overlap.
Points PartBox::faceCorners(int face) const
{
    Points out;
    if (face < 0 || face > 5)
        return out;
    for (const auto& s : kFaceSigns[face])
        out.push_back(corner(s[0], s[1], s[2]));
    return out;
}

// Even faces lie on the plus side of W, V and U, odd ones on the minus side. Unlike faceCorners
// there is no range check: a number outside 0..5 falls into the default branch and gets the normal
// of face 5.
Vec3 PartBox::faceNormal(int face) const
{
    switch (face) {
    case 0: return unit(halfAxisW);
    case 1: return TU::scale(unit(halfAxisW), -1.0f);
    case 2: return unit(halfAxisV);
    case 3: return TU::scale(unit(halfAxisV), -1.0f);
    case 4: return unit(halfAxisU);
    default: return TU::scale(unit(halfAxisU), -1.0f);
    }
}

Points PartBox::corners() const
{
    // Faces 0 and 1 hold the plus and minus W corners, so together they give all eight corners
    // without repeats.
    Points out = faceCorners(0);
    const Points lower = faceCorners(1);
    out.insert(out.end(), lower.begin(), lower.end());
    return out;
}

// The arguments i and j are corner positions within the face polygon, accepted in either
// direction. The modulo closes the loop: i = 3, j = 0 gives entry 3. Equal or diagonal corners,
// such as 0 and 2, are no edge and give -1.
int PartBox::edgeId(int face, int i, int j)
{
    if (face < 0 || face > 5 || i < 0 || i > 3 || j < 0 || j > 3)
        return -1;
    if (j == (i + 1) % 4)
        return kEdgeIds[face][i];
    if (i == (j + 1) % 4)
        return kEdgeIds[face][j];
    return -1;
}

std::array<int, 4> PartBox::faceEdgeIds(int face)
{
    if (face < 0 || face > 5)
        return {-1, -1, -1, -1};
    return {kEdgeIds[face][0], kEdgeIds[face][1], kEdgeIds[face][2], kEdgeIds[face][3]};
}

// Appends four corners per collapsed axis, so the result is empty for a solid box and reaches
// twelve points when all three axes are below the tolerance.
Points PartBox::flatFaces(float tolerance) const
{
    Points out;
    const int minusFaces[3] = {5, 3, 1};
    const Vec3* axes[3] = {&halfAxisU, &halfAxisV, &halfAxisW};
    for (int a = 0; a < 3; ++a)
        if (boxmath::magnitude(*axes[a]) < tolerance) {
            // The face on the minus side, from its (---) corner.
            Points f = faceCorners(minusFaces[a]);
            if (a == 2)
                f = {corner(-1, -1, -1), corner(1, -1, -1), corner(1, 1, -1), corner(-1, 1, -1)};
            out.insert(out.end(), f.begin(), f.end());
        }
    return out;
}

// The normal comes from the two remaining axes. The three checks are not exclusive, so with
// several collapsed axes the last one decides. When no axis is collapsed, normal is left untouched
// and must not be read.
bool PartBox::flatNormal(float tolerance, Vec3& normal) const
{
    const Vec3* first = nullptr;
    const Vec3* second = nullptr;
    if (boxmath::magnitude(halfAxisU) < tolerance) {
        first = &halfAxisV;
        second = &halfAxisW;
    }
    if (boxmath::magnitude(halfAxisV) < tolerance) {
        first = &halfAxisU;
        second = &halfAxisW;
    }
    if (boxmath::magnitude(halfAxisW) < tolerance) {
        first = &halfAxisU;
        second = &halfAxisV;
    }
    if (!first)
        return false;
    normal = unit(cross(*first, *second));
    return true;
}

// Compares world coordinates with two opposite corners, which presumes half axes along the
// positive world axes. Points on the surface count as inside.
bool PartBox::containsPoint(const Vec3& point) const
{
    const Vec3 lo = corner(-1, -1, -1);
    const Vec3 hi = corner(1, 1, 1);
    for (unsigned char i = 0; i < 3; ++i)
        if (point[i] < lo[i] || point[i] > hi[i])
            return false;
    return true;
}

namespace {

bool flatAgainstBox(const PartBox& full, const PartBox& flat, const Vec3& normal, float tolerance)
{
    const Points points = flat.flatFaces(tolerance);
    for (int face = 0; face < 6; ++face)
        if (polygonsOverlap(points, full.faceCorners(face), normal, full.faceNormal(face), tolerance))
            return false;
    return true;
}

} // namespace

bool PartBox::separated(const PartBox& a, const PartBox& b, float tolerance)
{
    Vec3 na, nb;
    const bool fa = a.flatNormal(tolerance, na);
    const bool fb = b.flatNormal(tolerance, nb);
    if (fa) {
        const auto plane = bvxmath::PlaneUtils::create(a.centre, na);
        const bool side = bvxmath::PlaneUtils::checkSameSide(plane, b.corner(1, 1, 1), b.corner(-1, -1, -1));
        if (side)
            return true;
        // Two sheets have no volume to test, so their polygons are compared directly.
        if (fb)
            return !polygonsOverlap(a.flatFaces(tolerance), b.flatFaces(tolerance), na, nb, tolerance);
        return flatAgainstBox(b, a, na, tolerance);
    }
    if (!fb)
        return orientedSeparated(a, b, tolerance);
    const auto plane = bvxmath::PlaneUtils::create(b.centre, nb);
    if (bvxmath::PlaneUtils::checkSameSide(plane, a.corner(1, 1, 1), a.corner(-1, -1, -1)))
        return true;
    return flatAgainstBox(a, b, nb, tolerance);
}

// Separating axis test: the boxes are apart once their projections leave a gap on one of the three
// axes of a, the three of b or the nine cross products.
bool PartBox::orientedSeparated(const PartBox& a, const PartBox& b, float tolerance)
{
    const Vec3 t = boxmath::sub(b.centre, a.centre);
    const Vec3 ua[3] = {unit(a.halfAxisU), unit(a.halfAxisV), unit(a.halfAxisW)};
    const Vec3 ub[3] = {unit(b.halfAxisU), unit(b.halfAxisV), unit(b.halfAxisW)};
    Vec3 axes[15];
    for (int i = 0; i < 3; ++i) {
        axes[i] = ua[i];
        axes[3 + i] = ub[i];
        // Face axes alone miss boxes that pass each other edge to edge; the cross products cover
        // that case.
        for (int j = 0; j < 3; ++j)
            axes[6 + 3 * i + j] = cross(ua[i], ub[j]);
    }
    for (const Vec3& l : axes) {
        const float reach = std::fabs(boxmath::dot(a.halfAxisU, l)) + std::fabs(boxmath::dot(a.halfAxisV, l)) +
                            std::fabs(boxmath::dot(a.halfAxisW, l)) + std::fabs(boxmath::dot(b.halfAxisU, l)) +
                            std::fabs(boxmath::dot(b.halfAxisV, l)) + std::fabs(boxmath::dot(b.halfAxisW, l));
        // Centre distance along the axis minus both boxes' half extents. Two boxes of half length
        // 1 with centres 3 apart give 3 - 2 = 1. Parallel edges produce a zero axis, whose gap is
        // 0 and therefore separates nothing.
        const float gap = std::fabs(boxmath::dot(t, l)) - reach;
        if (gap > 0 && gap > tolerance)
            return true;
    }
    return false;
}

// The directions of d stay fixed; only its centre and lengths change. They must therefore be set
// before the first merge, even while d is still marked invalid.
void PartBox::mergeInto(PartBox& d, const PartBox& s)
{
    Vec3 c;
    Points points = s.corners();
    if (d.valid) {
        c = TU::scale(TU::add(d.centre, s.centre), 0.5f);
        // The corners of d have to be collected before its centre and axes are overwritten below.
        const Points own = d.corners();
        points.insert(points.end(), own.begin(), own.end());
    } else {
        c = s.centre;
    }
    Vec3* axes[3] = {&d.halfAxisU, &d.halfAxisV, &d.halfAxisW};
    Vec3 grown[3];
    for (int a = 0; a < 3; ++a) {
        const Vec3 x = unit(*axes[a]);
        float e = boxmath::dot(x, boxmath::sub(points[0], c));
        for (const Vec3& p : points)
            e = std::max(e, boxmath::dot(x, boxmath::sub(p, c)));
        grown[a] = TU::scale(x, e);
    }
    d.centre = c;
    for (int a = 0; a < 3; ++a)
        *axes[a] = grown[a];
    d.valid = true;
}

// Leaves both outputs as they were when there are no points, so callers must initialise them or
// rule out an empty list.
void projectExtent(const Points& points, const Vec3& axis, float& minimum, float& maximum)
{
    if (points.empty())
        return;
    minimum = maximum = boxmath::dot(axis, points[0]);
    for (const Vec3& p : points) {
        const float v = boxmath::dot(axis, p);
        minimum = std::min(minimum, v);
        maximum = std::max(maximum, v);
    }
}

// Separating axis test for two flat polygons in space. In-plane edge normals find sideways gaps,
// while edge-by-edge cross products also find an offset between parallel planes: for squares at z
// = 0 and z = 1, an x edge crossed with a y edge gives the z axis and a gap of 1.
bool polygonsOverlap(const Points& p, const Points& q, const Vec3& normalP, const Vec3& normalQ, float tolerance)
{
    if (p.empty() || q.empty())
        return false;
    // Unit edges into the vertex i from the one before it (the last before the first).
    auto edges = [](const Points& poly, std::vector<Vec3>& heap, Vec3* local, size_t capacity) -> const Vec3* {
        Vec3* out = local;
        if (poly.size() > capacity) {
            heap.resize(poly.size());
            out = heap.data();
        }
        for (size_t i = 0; i < poly.size(); ++i)
            out[i] = unit(boxmath::sub(poly[i], poly[i == 0 ? poly.size() - 1 : i - 1]));
        return out;
    };
    // Twelve entries hold the longest list flatFaces can return. The heap vectors are declared out
    // here because the returned pointer may refer to their storage.
    Vec3 localP[12], localQ[12];
    std::vector<Vec3> heapP, heapQ;
    const Vec3* ep = edges(p, heapP, localP, 12);
    const Vec3* eq = edges(q, heapQ, localQ, 12);
    auto separates = [&](const Vec3& axis) {
        float minP = 0, maxP = 0, minQ = 0, maxQ = 0;
        projectExtent(p, axis, minP, maxP);
        projectExtent(q, axis, minQ, maxQ);
        // A gap narrower than the tolerance counts as touching. Parallel edges give a zero axis
        // with all projections at 0, which never separates.
        if (minP > maxQ || maxP < minQ)
            return !(std::fabs(minP - maxQ) < tolerance || std::fabs(minQ - maxP) < tolerance);
        return false;
    };
    for (size_t i = 0; i < p.size(); ++i)
        if (separates(cross(ep[i], normalP)))
            return false;
    for (size_t j = 0; j < q.size(); ++j)
        if (separates(cross(eq[j], normalQ)))
            return false;
    for (size_t i = 0; i < p.size(); ++i)
        for (size_t j = 0; j < q.size(); ++j)
            if (separates(cross(ep[i], eq[j])))
                return false;
    return true;
}

void pointBounds(const Points& points, Vec3& minimum, Vec3& maximum)
{
    if (points.empty())
        return;
    minimum = maximum = points[0];
    for (const Vec3& p : points) {
        minimum = TU::lesser(p, minimum);
        maximum = TU::greater(p, maximum);
    }
}

namespace {

// Detects bounds that meet only where the maximum of one coincides with the minimum of the other,
// as for squares 0..1 and 1..2 in both x and y, which share the point (1, 1).
bool cornerOnly(const Vec3& minP, const Vec3& maxP, const Vec3& minQ, const Vec3& maxQ, float tolerance)
{
    return boxmath::magnitude(boxmath::sub(maxP, minQ)) < tolerance || boxmath::magnitude(boxmath::sub(maxQ, minP)) < tolerance;
}

} // namespace

bool moreThanCornerTouch(const Points& p, const Points& q, float tolerance)
{
    Vec3 minP, maxP, minQ, maxQ;
    pointBounds(p, minP, maxP);
    pointBounds(q, minQ, maxQ);
    return !cornerOnly(minP, maxP, minQ, maxQ, tolerance);
}

// Answers 0 for a corner touch, 2 when both bounds match within the tolerance and 1 for anything
// else. Overlap itself is not tested, so faces lying far apart also give 1; establish contact
// first.
int faceCoverageValue(const Points& p, const Points& q, float tolerance)
{
    Vec3 minP, maxP, minQ, maxQ;
    pointBounds(p, minP, maxP);
    pointBounds(q, minQ, maxQ);
    if (cornerOnly(minP, maxP, minQ, maxQ, tolerance))
        return 0;
    if (boxmath::magnitude(boxmath::sub(maxP, maxQ)) < tolerance && boxmath::magnitude(boxmath::sub(minP, minQ)) < tolerance)
        return 2;
    return 1;
}

// Returns 0 for no hit, 1 for a single crossing and 2 for a segment lying in the plane. Only
// result 1 writes point.
int segmentPlane(const bvxmath::Tuple<float, 4>& plane, const Vec3& p1, const Vec3& p2, float tolerance, Vec3& point)
{
    const Vec3 n(plane[0], plane[1], plane[2]);
    const Vec3 p0 = bvxmath::PlaneUtils::getPointOnPlane(plane);
    const Vec3 along = boxmath::sub(p1, p2);
    const float d1 = boxmath::dot(n, along);
    const float d2 = boxmath::dot(n, boxmath::sub(p2, p0));
    if (std::fabs(d1) < tolerance)
        return -d2 == 0.0f ? 2 : 0;
    // The parameter runs from p2 to p1. With the plane at z = 0, p1 at z = 3 and p2 at z = -1, d1
    // is 4, d2 is -1 and t is 0.25, a quarter of the way from p2. Both end points count as hits.
    const float t = -d2 / d1;
    if (t < 0 || t > 1)
        return 0;
    point = TU::add(p2, TU::scale(along, t));
    return 1;
}

// Sums the angles under which the polygon's edges are seen from the point; inside they make a full
// turn, such as four times 90 degrees at the centre of a square. The flag onEdge is only ever set,
// so the caller must clear it first.
bool pointInPolygon(const Points& polygon, const Vec3& point, bool& onEdge)
{
    if (polygon.empty())
        return false;
    const float tol = 0.0017453292f;
    float sum = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vec3 a = boxmath::sub(point, polygon[i]);
        const Vec3 b = boxmath::sub(point, polygon[(i + 1) % polygon.size()]);
        // On a vertex one direction has no length and no angle can be formed, so the answer is
        // false.
        if (boxmath::magnitude(a) == 0.0f || boxmath::magnitude(b) == 0.0f)
            return false;
        const float angle = TU::angle(unit(a), unit(b));
        // An angle of 180 degrees means the point lies between the two vertices. An angle of 0
        // means it lies on the edge's extension, so onEdge can be set although the result is
        // false.
        if (std::fabs(angle) < tol || std::fabs(angle - 3.1415927f) < tol)
            onEdge = true;
        sum += angle;
    }
    return std::fabs(sum - 6.2831855f) <= tol;
}

int edgeCrossesFace(const Points& polygon, const Vec3& normal, const Vec3& p1, const Vec3& p2, float tolerance,
                    Vec3& point)
{
    if (polygon.empty())
        return 0;
    const auto plane = bvxmath::PlaneUtils::create(polygon[0], normal);
    Vec3 x;
    const int r = segmentPlane(plane, p1, p2, tolerance, x);
    if (r == 1) {
        bool onEdge = false;
        if (!pointInPolygon(polygon, x, onEdge))
            return 0;
        point = x;
        return 1;
    }
    // Result 2, an edge in the face's plane, is passed on without checking that it reaches the
    // polygon, and point stays unset.
    return r;
}

// Doubles the farthest reach from origin, so the result is the full width only for points
// symmetric about it: a reach of 3 gives 6.
float widthAlong(const Vec3& direction, const Vec3& origin, const Points& points)
{
    if (points.empty())
        return 0;
    float m = boxmath::dot(direction, boxmath::sub(points[0], origin));
    for (const Vec3& p : points)
        m = std::max(m, boxmath::dot(direction, boxmath::sub(p, origin)));
    return 2.0f * m;
}

} // namespace bvxex
