// Oriented boxes of parts and meshes, and the closed-form tests the contact search runs on
// them: corners, faces and edges by a fixed numbering, flatness, separation, overlap and
// coverage of planar polygons, a segment against a face, point in polygon, growth of one box
// by another and the width of a box along a direction.
#pragma once

#include "data/BBox.h"
#include "math/Tuple.h"

#include <array>
#include <vector>

namespace bvxex {

typedef bvxmath::Tuple<float, 3> Vec3;
typedef std::vector<Vec3> Points;

// The box spans centre + sU * halfAxisU + sV * halfAxisV + sW * halfAxisW, s in {-1, +1}.
// Faces: 0 +W, 1 -W, 2 +V, 3 -V, 4 +U, 5 -U.
struct PartBox
{
    bvxsg::BBox box;        // axis-aligned box in world coordinates
    Vec3 centre;
    Vec3 halfAxisU;
    Vec3 halfAxisV;
    Vec3 halfAxisW;
    bvxsg::BBox localBox;   // the box in the coordinates of the node's parent
    bool valid = false;

    // Signs are -1 or +1.
    Vec3 corner(int su, int sv, int sw) const;
    Points faceCorners(int face) const;
    Vec3 faceNormal(int face) const;
    // The eight corners: face 0's polygon, then face 1's.
    Points corners() const;
    static int edgeId(int face, int i, int j);
    static std::array<int, 4> faceEdgeIds(int face);

    Points flatFaces(float tolerance) const;
    bool flatNormal(float tolerance, Vec3& normal) const;
    bool containsPoint(const Vec3& point) const;

    static bool separated(const PartBox& a, const PartBox& b, float tolerance);
    static bool orientedSeparated(const PartBox& a, const PartBox& b, float tolerance);
    // Grows destination's oriented box (its directions kept) to hold source.
    static void mergeInto(PartBox& destination, const PartBox& source);
};

void projectExtent(const Points& points, const Vec3& axis, float& minimum, float& maximum);
bool polygonsOverlap(const Points& p, const Points& q, const Vec3& normalP, const Vec3& normalQ,
                     float tolerance);
void pointBounds(const Points& points, Vec3& minimum, Vec3& maximum);
bool moreThanCornerTouch(const Points& p, const Points& q, float tolerance);
// 0 apart or meeting at one corner, 1 partly covered, 2 the same extent.
int faceCoverageValue(const Points& p, const Points& q, float tolerance);
// 0 no crossing, 1 crossing at point, 2 the segment lies in the plane.
int segmentPlane(const bvxmath::Tuple<float, 4>& plane, const Vec3& p1, const Vec3& p2, float tolerance,
                 Vec3& point);
bool pointInPolygon(const Points& polygon, const Vec3& point, bool& onEdge);
int edgeCrossesFace(const Points& polygon, const Vec3& normal, const Vec3& p1, const Vec3& p2, float tolerance,
                    Vec3& point);
float widthAlong(const Vec3& direction, const Vec3& origin, const Points& points);

Vec3 cross(const Vec3& a, const Vec3& b);

} // namespace bvxex
