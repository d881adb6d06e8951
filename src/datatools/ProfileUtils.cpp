/*
 * Cuts the accepted mesh rows of a scene with a plane and appends the section as points and index
 * pairs. Each row's plane is first brought into the mesh's local space, each triangle is cut
 * there, and the cut points are moved to world space. There they are welded through one k-d tree
 * per call, so triangles of different rows can share points and a segment between the same two
 * points is stored once. The two public entry points differ only in how they obtain triangles.
 */
#include "datatools/ProfileUtils.h"

#include "datatools/KdTree.h"
#include "datatools/KeyLookup.h"
#include "datatools/TriangleWalk.h"

#include "data/IPairFunctor.h"
#include "data/Mesh.h"
#include "data/SCScene.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneRT.h"
#include "math/MatrixUtils.h"
#include "math/PlaneUtils.h"
#include "math/TupleEqualTo.h"
#include "math/TupleUtils.h"

#include <cmath>
#include <new>
#include <set>

namespace bvxsgutils {

namespace {

typedef bvxmath::Tuple<float, 3> Point;
typedef bvxmath::Tuple<float, 4> Plane;
typedef bvxmath::Tuple<float, 16> Matrix;
typedef bvxkd::Utils<float, 3> Kd;

// A welded end point: its index in the coordinate vector and the points it is joined to.
struct WeldedPoint
{
    // Counts points, not floats: point 4 starts at coordinates[12].
    int index;
    // Indices of the points that already share a segment with this one, kept on both ends so that
    // direction does not matter.
    std::set<int> joined;
};

void freeWeldedPoint(void* data)
{
    delete static_cast<WeldedPoint*>(data);
}

// The record of a point within the tolerance of q that equals it under equalTo, or a new one.
WeldedPoint* weld(const Point& q, float tolerance, const bvxmath::TupleEqualTo<float, 3>& equalTo,
                  bvxkd::Tree<float, 3>* tree, std::vector<float>& coordinates)
{
    // The range query only narrows the candidates; equalTo has the final say on whether two points
    // are the same.
    WeldedPoint* found = nullptr;
    if (bvxkd::Res<float, 3>* near = Kd::nearest_range(tree, q[0], q[1], q[2], tolerance)) {
        for (; !Kd::res_end(near) && !found; Kd::res_next(near)) {
            float pos[3];
            void* data = Kd::res_item(near, pos);
            if (equalTo(Point(pos), q))
                found = static_cast<WeldedPoint*>(data);
        }
        Kd::res_free(near);
    }
    if (found)
        return found;
    // Indices continue after whatever the caller's vector already holds, so its size must be a
    // multiple of three. Points from before this call are not in the tree and are never welded to.
    WeldedPoint* record = new WeldedPoint{static_cast<int>(coordinates.size() / 3), {}};
    // The tree owns the record only once the insert succeeds, so a failed one is deleted here. The
    // coordinates are appended afterwards, which keeps them in step with the records.
    if (Kd::insert(tree, q[0], q[1], q[2], record) != 0) {
        delete record;
        throw std::bad_alloc();
    }
    coordinates.push_back(q[0]);
    coordinates.push_back(q[1]);
    coordinates.push_back(q[2]);
    return record;
}

// Calls cutRow(row, equalTo, tree) for every mesh row that the filter accepts, with one tree
// for the whole call; the tree (and with it every welded record) is freed on every way out.
template <typename F>
void cutAcceptedRows(const bvxsg::SCSceneRT& runtime,
                     const std::shared_ptr<bvxsg::IPairFunctor>& filter, float tolerance,
                     F&& cutRow)
{
    bvxkd::Tree<float, 3>* tree = Kd::create();
    if (!tree)
        throw std::bad_alloc();
    // Registered before any insert, so that destroying the tree also deletes the records.
    Kd::data_destructor(tree, freeWeldedPoint);
    const bvxmath::TupleEqualTo<float, 3> equalTo(tolerance);
    try {
        const auto& rows = runtime.mesh.rows;
        for (int i = 0; i < rows.size(); ++i) {
            // A null filter accepts every row.
            if (!filter || filter->apply(i))
                cutRow(rows.getValue(i), equalTo, tree);
        }
    } catch (...) {
        Kd::destroy(tree);
        throw;
    }
    Kd::destroy(tree);
}

} // namespace

void ProfileUtils::intersect(const std::shared_ptr<bvxsg::SCScene>& scene,
                             const std::shared_ptr<bvxsg::SCSceneRT>& runtime, const Plane& plane,
                             const float& tolerance,
                             const std::shared_ptr<bvxsg::IPairFunctor>& filter,
                             std::vector<float>& coordinates, std::vector<int>& segments)
{
    if (!scene || !runtime)
        return;
    const auto cutRow = [&](const bvxsg::RuntimeRow& row, const PointEqualTo& equalTo,
                            PointTree* tree) {
        if (!keys::inside(scene->meshes, row.second))
            return;
        // The plane is converted once per row, because the triangles are tested in mesh space and
        // only the cut points are transformed.
        if (const std::shared_ptr<bvxsg::Mesh>& mesh = scene->meshes.getValue(row.second))
            intersect(*mesh, row.first, walk::localPlane(row.first, plane), tolerance, equalTo, tree,
                      coordinates, segments);
    };
    cutAcceptedRows(*runtime, filter, tolerance, cutRow);
}

void ProfileUtils::intersect(const std::shared_ptr<bvxsg::SCSceneRes>& scene,
                             const std::shared_ptr<bvxsg::SCSceneRT>& runtime, const Plane& plane,
                             const float& tolerance,
                             const std::shared_ptr<bvxsg::IPairFunctor>& filter,
                             std::vector<float>& coordinates, std::vector<int>& segments)
{
    if (!scene || !runtime)
        return;
    const auto cutRow = [&](const bvxsg::RuntimeRow& row, const PointEqualTo& equalTo,
                            PointTree* tree) {
        const walk::Indexed mesh = walk::decodeMesh(*scene, row.second);
        if (mesh.elements == 0)
            return;
        const Plane local = walk::localPlane(row.first, plane);
        walk::forEachTriangle(mesh, [&](int, const Point& a, const Point& b, const Point& c) {
            intersect(a, b, c, row.first, local, tolerance, equalTo, tree, coordinates,
                      segments);
        });
    };
    cutAcceptedRows(*runtime, filter, tolerance, cutRow);
}

void ProfileUtils::intersect(const bvxsg::Mesh& mesh, const Matrix& world, const Plane& plane,
                             const float& tolerance, const PointEqualTo& equalTo, PointTree* tree,
                             std::vector<float>& coordinates, std::vector<int>& segments)
{
    // The plane passed in is already in the mesh's local space; world is used only for the
    // resulting points.
    walk::forEachStripTriangle(walk::positionsOf(mesh),
                               [&](int, const Point& a, const Point& b, const Point& c) {
                                   intersect(a, b, c, world, plane, tolerance, equalTo, tree,
                                             coordinates, segments);
                               });
}

void ProfileUtils::intersect(const Point& a, const Point& b, const Point& c, const Matrix& world,
                             const Plane& plane, const float& tolerance,
                             const PointEqualTo& equalTo, PointTree* tree,
                             std::vector<float>& coordinates, std::vector<int>& segments)
{
    const Point corners[3] = {a, b, c};
    const float dist[3] = {bvxmath::PlaneUtils::distance(plane, a),
                           bvxmath::PlaneUtils::distance(plane, b),
                           bvxmath::PlaneUtils::distance(plane, c)};
    const Point normal(plane[0], plane[1], plane[2]);

    Point cut[3];
    int count = 0;
    for (int e = 0; e < 3; ++e) {
        const int s = e;
        const int t = (e + 1) % 3;
        const float ds = dist[s];
        const float dt = dist[t];
        // The first test accepts ends on opposite sides or an end exactly on the plane. The second
        // accepts an edge that starts within the tolerance and leaves it on the same side: with
        // tolerance 0.01, distances 0.005 and 2 count as a cut. Only the start is tested this way,
        // since each corner is the start of one edge.
        const bool crosses = ds * dt <= 0.0f
                             || (std::fabs(ds) < tolerance && std::fabs(dt) >= tolerance);
        Point p;
        if (crosses && getIntersectionPoint(corners[s], ds, corners[t], normal, tolerance, p))
            cut[count++] = bvxmath::MatrixUtils::transformPoint(world, p);
    }
    // A segment needs two ends.
    if (count < 2)
        return;

    WeldedPoint* welded[3] = {nullptr, nullptr, nullptr};
    // Distances (0, 1, 1) cut the first corner twice. Both cuts weld to one record, so the
    // triangle adds no segment, though the point stays in coordinates.
    for (int i = 0; i < count; ++i)
        welded[i] = weld(cut[i], tolerance, equalTo, tree, coordinates);

    const int pairs[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    // Takes the first pair of distinct points not yet joined, so a triangle adds at most one
    // segment. Distances (1, 0, -1) give three cuts, the first two at the middle corner: pair {0,
    // 1} is skipped for its equal index and pair {1, 2} becomes the segment. The joined test drops
    // the repeat when two triangles share an edge that lies in the plane.
    for (const auto& pair : pairs) {
        WeldedPoint* p = welded[pair[0]];
        WeldedPoint* q = welded[pair[1]];
        if (!p || !q || p->index == q->index || p->joined.count(q->index))
            continue;
        p->joined.insert(q->index);
        q->joined.insert(p->index);
        segments.push_back(p->index);
        segments.push_back(q->index);
        return;
    }
}

bool ProfileUtils::getIntersectionPoint(const Point& p, float dp, const Point& q, const Point& n,
                                        float tolerance, Point& out)
{
    Point u = bvxmath::TupleUtils<float, 3>::subtract(p, q);
    bvxmath::TupleUtils<float, 3>::normalize(u);
    // For a unit normal, k is the change in plane distance per unit of length along the edge. An
    // edge nearly parallel to the plane has a tiny k and is refused, so with a positive tolerance
    // a triangle lying in the plane yields no cuts of its own.
    const float k = bvxmath::TupleUtils<float, 3>::dot(u, n);
    if (tolerance > std::fabs(k))
        return false;
    // Stepping back from p by s along u brings the distance to zero: p at height 1 and q at height
    // -1 above a horizontal plane give k = 1, s = 1 and a point at height 0.
    const float s = dp / k;
    // s is NaN when k is NaN or when dp and k are both zero; the start point then serves as the
    // cut.
    out = std::isnan(s) ? p : bvxmath::TupleUtils<float, 3>::subtract(p, bvxmath::TupleUtils<float, 3>::scale(u, s));
    return true;
}

} // namespace bvxsgutils
