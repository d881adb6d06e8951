/*
 * Cuts triangle meshes with a plane into line segments and finds the nearest hit of a ray on them.
 * The cutting overloads go from a scene's mesh rows through a mesh or index range down to single
 * triangles, where the geometry is done. Cutting works in the mesh's own coordinates and writes
 * world points, while the ray test first moves each triangle into world coordinates. Segments
 * gather in one polyline, whose points and starts must grow together.
 */
#include "datatools/MeshUtils.h"

#include <cmath>

#include "data/IPairFunctor.h"
#include "data/Polyline.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "datatools/KeyLookup.h"
#include "datatools/TriangleWalk.h"
#include "math/MatrixUtils.h"
#include "math/PlaneUtils.h"
#include "math/Ray.h"
#include "math/RayUtils.h"
#include "math/TupleUtils.h"

namespace bvxsgutils {

namespace {

typedef bvxmath::Tuple<float, 3> Point;
typedef bvxmath::TupleUtils<float, 3> V3;

} // namespace

// Points indices into the shared array at the primitive's first index and sets count to the number
// of lines or triangles. The return value is the step in indices from one to the next: 12 indices
// are 4 triangles at step 3 as a list, but 10 at step 1 as a strip or fan. An unhandled mode gives
// 0 for both.
int MeshUtils::getIndexInfo(const std::shared_ptr<bvxsg::IndexInfo>& info,
                            const bvxsg::PrimitiveInfo& primitive, int*& indices, int& count)
{
    indices = info && info->data ? info->data.get() + primitive.first : nullptr;
    switch (primitive.mode) {
    case bvxsg::PrimitiveInfo::MODE_LINES:
        count = primitive.count / 2;
        return 2;
    case bvxsg::PrimitiveInfo::MODE_LINE_STRIP:
        count = primitive.count - 1;
        return 1;
    case bvxsg::PrimitiveInfo::MODE_TRIANGLES:
        count = primitive.count / 3;
        return 3;
    case bvxsg::PrimitiveInfo::MODE_TRIANGLE_STRIP:
    case bvxsg::PrimitiveInfo::MODE_TRIANGLE_FAN:
        count = primitive.count - 2;
        return 1;
    default:
        count = 0;
        return 0;
    }
}

// Splits one interleaved float array into attribute pointers and returns the floats per vertex, so
// vertex i has its position at position + i * stride. Attributes the layout lacks stay null. The
// pointers own nothing and last only as long as the vertex data.
int MeshUtils::getVertexInfo(const std::shared_ptr<bvxsg::VertexInfo>& info, float*& position,
                             float*& normal, float*& color, float*& texCoord)
{
    position = normal = color = texCoord = nullptr;
    if (!info)
        return -1;
    float* base = info->data.get();
    switch (info->type) {
    case bvxsg::VertexInfo::CONTENT_V:
        position = base;
        return 3;
    case bvxsg::VertexInfo::CONTENT_NV:
        normal = base;
        // The offset is added only to a non-null base, so a missing buffer gives a null position
        // that callers can test for.
        position = base ? base + 3 : nullptr;
        return 6;
    // Four colour, three normal and three position floats, hence the offsets 0, 4 and 7 and the
    // stride 10.
    case bvxsg::VertexInfo::CONTENT_CNV:
        color = base;
        normal = base ? base + 4 : nullptr;
        position = base ? base + 7 : nullptr;
        return 10;
    case bvxsg::VertexInfo::CONTENT_TNV:
        texCoord = base;
        normal = base ? base + 2 : nullptr;
        position = base ? base + 5 : nullptr;
        return 8;
    }
    return -1;
}

// Adds the segment in which the plane cuts one triangle. The plane must be in the same coordinates
// as the corners; world is applied to the cut points only. starts needs its leading 0 before the
// first call: two segments then give 4 points and starts 0, 2, 4.
void MeshUtils::intersect(const Point& p1, const Point& p2, const Point& p3,
                          const bvxmath::Tuple<float, 16>& world,
                          const bvxmath::Tuple<float, 4>& plane,
                          std::shared_ptr<bvxsg::Polyline> polyline)
{
    const Point corners[3] = {p1, p2, p3};
    float d[3];
    for (int i = 0; i < 3; ++i)
        d[i] = bvxmath::PlaneUtils::distance(plane, corners[i]);
    const Point n(plane[0], plane[1], plane[2]);

    std::vector<Point>& points = polyline->points;
    int appended = 0;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const float dA = d[i];
        const float dB = d[j];
        // A positive product means both ends lie on the same side. Zero goes on, so an end exactly
        // on the plane counts as touching it.
        if (dA * dB > 0.0f)
            continue;
        Point e = V3::subtract(corners[i], corners[j]);
        V3::normalize(e);
        const float en = V3::dot(e, n);
        // An edge almost parallel to the plane would make dA / en huge or undefined, so it yields
        // no point.
        if (std::fabs(en) <= 0.001f)
            continue;
        // Goes back from corner i along the edge by its distance to the plane. For distances 2 and
        // -1 on an edge along a unit normal, en is 1 and the cut lies 2 from corner i and 1 from
        // corner j.
        const Point cut = V3::subtract(corners[i], V3::scale(e, dA / en));
        points.push_back(bvxmath::MatrixUtils::transformPoint(world, cut));
        ++appended;
    }
    // Two cuts make a segment, closed by storing the new point count. Otherwise this triangle's
    // points are taken back, so that the last start still equals the number of points.
    if (appended == 2) {
        polyline->starts.push_back(static_cast<int>(points.size()));
    } else {
        for (; appended > 0 && !points.empty(); --appended)
            points.pop_back();
    }
}

void MeshUtils::intersect(const std::shared_ptr<bvxsg::Mesh>& mesh,
                          const bvxmath::Tuple<float, 16>& world,
                          const bvxmath::Tuple<float, 4>& plane,
                          std::shared_ptr<bvxsg::Polyline> polyline)
{
    if (!mesh)
        return;
    walk::forEachStripTriangle(walk::positionsOf(*mesh),
                               [&](int, const Point& a, const Point& b, const Point& c) {
                                   intersect(a, b, c, world, plane, polyline);
                               });
}

void MeshUtils::intersect(const bvxsg::PrimitiveInfo& primitive,
                          const std::shared_ptr<bvxsg::IndexInfo>& indices,
                          const std::shared_ptr<bvxsg::VertexInfo>& vertices,
                          const bvxmath::Tuple<float, 16>& world,
                          const bvxmath::Tuple<float, 4>& plane,
                          std::shared_ptr<bvxsg::Polyline> polyline)
{
    walk::forEachTriangle(walk::decode(primitive, indices, vertices),
                          [&](int, const Point& a, const Point& b, const Point& c) {
                              intersect(a, b, c, world, plane, polyline);
                          });
}

namespace {

// Calls cut(row key, world matrix, plane in the row's own coordinates) for every mesh row
// that the filter accepts.
template <typename Cut>
void forEachFilteredRow(const bvxsg::SCSceneRT& runtime, const bvxmath::Tuple<float, 4>& plane,
                        const std::shared_ptr<bvxsg::IPairFunctor>& filter, Cut&& cut)
{
    const int rows = runtime.mesh.rows.size();
    for (int r = 0; r < rows; ++r) {
        // The filter is asked about the row number, not the mesh key. Without a filter each row
        // passes.
        if (filter && !filter->apply(r))
            continue;
        const auto& row = runtime.mesh.rows.getValue(r);
        // Moving the plane once per row saves moving the corners of each triangle.
        cut(row.second, row.first, walk::localPlane(row.first, plane));
    }
}

} // namespace

// Expects an empty polyline, because the leading 0 is pushed without regard to points already
// there. It stays even when nothing is cut.
void MeshUtils::intersect(const std::shared_ptr<bvxsg::SCScene>& scene,
                          const std::shared_ptr<bvxsg::SCSceneRT>& runtime,
                          const std::shared_ptr<bvxsg::SCPmi>&,
                          const bvxmath::Tuple<float, 4>& plane,
                          std::shared_ptr<bvxsg::Polyline> polyline,
                          std::shared_ptr<bvxsg::IPairFunctor> filter)
{
    polyline->starts.push_back(0);
    forEachFilteredRow(*runtime, plane, filter,
                       [&](int k, const bvxmath::Tuple<float, 16>& world,
                           const bvxmath::Tuple<float, 4>& local) {
                           // A row whose key lies outside the mesh column is skipped.
                           if (keys::inside(scene->meshes, k))
                               intersect(scene->meshes.getValue(k), world, local, polyline);
                       });
}

void MeshUtils::intersect(const std::shared_ptr<bvxsg::SCSceneRes>& scene,
                          const std::shared_ptr<bvxsg::SCSceneRT>& runtime,
                          const std::shared_ptr<bvxsg::SCPmi>&,
                          const bvxmath::Tuple<float, 4>& plane,
                          std::shared_ptr<bvxsg::Polyline> polyline,
                          std::shared_ptr<bvxsg::IPairFunctor> filter)
{
    polyline->starts.push_back(0);
    forEachFilteredRow(*runtime, plane, filter,
                       [&](int k, const bvxmath::Tuple<float, 16>& world,
                           const bvxmath::Tuple<float, 4>& local) {
                           walk::forEachTriangle(
                               walk::decodeMesh(*scene, k),
                               [&](int, const Point& a, const Point& b, const Point& c) {
                                   intersect(a, b, c, world, local, polyline);
                               });
                       });
}

// Tests one triangle and replaces the best hit when this one is nearer. While firstHit is set the
// incoming distance has no effect; hits at 7, 3 and then 5 leave 3. When it returns false, no
// output has changed.
bool MeshUtils::intersectRay(const Point& p1, const Point& p2, const Point& p3,
                             const bvxmath::Tuple<float, 16>& world, const bvxmath::Ray& ray,
                             Point& point, float& distance, Point& normal, bool& firstHit)
{
    const Point a = bvxmath::MatrixUtils::transformPoint(world, p1);
    const Point b = bvxmath::MatrixUtils::transformPoint(world, p2);
    const Point c = bvxmath::MatrixUtils::transformPoint(world, p3);
    float t = 0.0f;
    Point hit;
    Point n;
    if (!bvxmath::RayUtils::rayTriangleIntersect(ray, a, b, c, t, hit, n))
        return false;
    // On equal distances the earlier triangle is kept.
    if (!(t < distance) && !firstHit)
        return false;
    distance = t;
    point = hit;
    normal = n;
    firstHit = false;
    return true;
}

// firstHit starts anew in each call, so the distance passed in is no upper limit. A caller that
// tests several meshes has to compare their distances itself.
bool MeshUtils::intersectRay(const std::shared_ptr<bvxsg::Mesh>& mesh,
                             const bvxmath::Tuple<float, 16>& world, const bvxmath::Ray& ray,
                             Point& point, float& distance, Point& normal)
{
    if (!mesh)
        return false;
    bool firstHit = true;
    bool any = false;
    walk::forEachStripTriangle(walk::positionsOf(*mesh),
                               [&](int i, const Point& a, const Point& b, const Point& c) {
                                   if (!intersectRay(a, b, c, world, ray, point, distance,
                                                     normal, firstHit))
                                       return;
                                   // normal belongs to this triangle from here on. Rejected
                                   // triangles have returned already, so the flip below cannot
                                   // turn the normal of an earlier hit.
                                   any = true;
                                   // Odd strip triangles have the reverse winding.
                                   if (i % 2 == 1)
                                       normal = V3::scale(normal, -1.0f);
                               });
    return any;
}

// The same nearest-hit search over a decoded index range. When nothing is hit it returns false and
// leaves point, distance and normal as they were.
bool MeshUtils::intersectRay(const bvxsg::PrimitiveInfo& primitive,
                             const std::shared_ptr<bvxsg::IndexInfo>& indices,
                             const std::shared_ptr<bvxsg::VertexInfo>& vertices,
                             const bvxmath::Tuple<float, 16>& world, const bvxmath::Ray& ray,
                             Point& point, float& distance, Point& normal)
{
    bool firstHit = true;
    bool any = false;
    // Only strips alternate their winding; the triangles of lists and fans keep the normal
    // that the intersection answers.
    const bool strip = primitive.mode == bvxsg::PrimitiveInfo::MODE_TRIANGLE_STRIP;
    walk::forEachTriangle(walk::decode(primitive, indices, vertices),
                          [&](int j, const Point& a, const Point& b, const Point& c) {
                              if (!intersectRay(a, b, c, world, ray, point, distance, normal,
                                                firstHit))
                                  return;
                              any = true;
                              if (strip && j % 2 == 1)
                                  normal = V3::scale(normal, -1.0f);
                          });
    return any;
}

} // namespace bvxsgutils
