// Where annotations belong in the scene, and face measures: the placement part of
// MeasureUtils.
#include "rendertools/MeasureUtils.h"

#include "rendertools/PolylineExtents.h"
#include "rendertools/VecOps.h"

#include "data/IndexInfo.h"
#include "data/Mesh.h"
#include "data/PrimitiveInfo.h"
#include "data/SCInfo.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/VertexInfo.h"
#include "datatools/BBoxUtils.h"
#include "datatools/MeshUtils.h"
#include "math/MatrixUtils.h"
#include "math/PlaneUtils.h"
#include "math/RayUtils.h"
#include "math/TupleUtils.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderer.h"

#include <GL/gl.h>

#include <cfloat>
#include <cmath>

namespace bvxglutils {

using namespace vec;
using bvxmath::MatrixUtils;
using bvxmath::PlaneUtils;
using bvxmath::Ray;
typedef MeasureUtils::Vec3 Vec3;
typedef MeasureUtils::Plane Plane;
typedef MeasureUtils::Matrix Matrix;

namespace {

// Links between tables are plain integers that may point nowhere. A negative key, such as the -1
// valueAt gives for a missing link, fails here like one past the end, so lookups can be chained
// and tested once.
template <typename C>
bool inside(const C& column, int key) { return key >= 0 && key < column.size(); }

// Returns a reference, so the empty list must be static to outlive the call. A missing key then
// makes a range loop run zero times instead of needing its own branch.
const std::vector<int>& listOf(const bvxsg::Hierarchy& h, int key)
{
    static const std::vector<int> none;
    return inside(h, key) ? h.getValue(key) : none;
}

// The index and vertex blocks of a primitive; false when the links do not lead to both.
bool blocksOf(const bvxsg::SCSceneRes& res, const bvxsg::Container<int, int>& primitiveIndexBuffer, int key,
              std::shared_ptr<bvxsg::IndexInfo>& indices, std::shared_ptr<bvxsg::VertexInfo>& vertices)
{
    // Follows primitive to index buffer to vertex buffer, testing the key before each read.
    if (!inside(primitiveIndexBuffer, key))
        return false;
    const int ib = primitiveIndexBuffer.getValue(key);
    if (!inside(res.indexBuffers, ib) || !inside(res.indexBufferVertices, ib))
        return false;
    const int vb = res.indexBufferVertices.getValue(ib);
    if (!inside(res.vertexBuffers, vb))
        return false;
    indices = res.indexBuffers.getValue(ib);
    vertices = res.vertexBuffers.getValue(vb);
    // Either block may still be a null pointer although its key is in range. In that case the
    // outputs are already assigned, so callers must go by the return value.
    return indices && vertices;
}

// Shared ray test for polyline and mesh primitives; the caller picks the kind by the two tables it
// passes. hit and distance count only when this returns true, and the surface normal is dropped.
bool hitPrimitive(const bvxsg::SCSceneRes& res, const bvxsg::Container<int, bvxsg::PrimitiveInfo>& primitives,
                  const bvxsg::Container<int, int>& primitiveIndexBuffer, int key, const Matrix& m, const Ray& ray,
                  V3& hit, float& distance)
{
    std::shared_ptr<bvxsg::IndexInfo> indices;
    std::shared_ptr<bvxsg::VertexInfo> vertices;
    if (!inside(primitives, key) || !blocksOf(res, primitiveIndexBuffer, key, indices, vertices))
        return false;
    V3 normal;
    return bvxsgutils::MeshUtils::intersectRay(primitives.getValue(key), indices, vertices, m, ray, hit, distance, normal);
}

// A row pairs a placement with a render index. A key without a row gets the identity, which leaves
// its geometry in its own coordinates.
Matrix rowMatrix(const bvxsg::Container<int, bvxsg::RuntimeRow>& rows, int key)
{
    return inside(rows, key) ? rows.getValue(key).first.matrix() : MatrixUtils::createIdentity();
}

int valueAt(const bvxsg::Container<int, int>& c, int key) { return inside(c, key) ? c.getValue(key) : -1; }

} // namespace

// For a unit direction d and origin o, (d x o) x d equals o - d(d.o), the point of the ray's line
// nearest the coordinate origin. With o = (1,2,3) and d = (0,0,1), d x o is (-2,1,0) and the
// result is (1,2,0). A direction that is not of unit length would scale the result by its squared
// length.
Vec3 MeasureUtils::getAnnoPoint(Ray ray, std::shared_ptr<bvxgl::SCRenderer>)
{
    const V3& d = ray.direction();
    return cross(cross(d, ray.origin()), d);
}

// The plane is perpendicular to the ray. As getAnnoPoint lies at right angles to the direction as
// seen from the coordinate origin, the plane also passes through that origin.
Plane MeasureUtils::getPlane(Ray ray, std::shared_ptr<bvxgl::SCRenderer> renderer)
{
    return PlaneUtils::create(getAnnoPoint(ray, renderer), ray.direction());
}

// Tries the exact edge first: a straight edge takes the projection of point, a circle the ray's
// hit on its polylines. What is left falls to the node's triangles or to the given plane. Without
// rt or topo the result is a default-constructed point.
Vec3 MeasureUtils::getIntersectionAtEdge(std::shared_ptr<bvxsg::SCScene> scene, std::shared_ptr<bvxsg::SCSceneRes> res,
                                         std::shared_ptr<bvxsg::SCSceneRT> rt, std::shared_ptr<bvxsg::SCSceneTopo> topo,
                                         const int& key, const Ray& ray, const Plane& plane, Vec3 point)
{
    V3 result;
    if (!rt || !topo)
        return result;
    // This one placement, from the picked polyline's row, serves the edge, its polylines and the
    // node's meshes below.
    const Matrix m = rowMatrix(rt->polyline.rows, key);
    const int edgeKey = valueAt(rt->polyline.rowKeys3, key);
    const bvxsg::Edge* edge = inside(topo->edges, edgeKey) ? &topo->edges.getValue(edgeKey) : nullptr;
    if (edge && edge->kind == bvxsg::Edge::KIND_LINE) {
        const V3 o = MatrixUtils::transformPoint(m, edge->origin);
        // A placement that scales would change the direction's length, so it is brought back to
        // unit length before the ray is built.
        const V3 d = normalized(MatrixUtils::transformVector(m, edge->direction));
        float t = 0.0f;
        bvxmath::RayUtils::project(Ray(o, d), point, t, result);
        return result;
    }
    if (edge && edge->kind == bvxsg::Edge::KIND_CIRCLE && res) {
        // The first polyline that is hit wins, with no comparison of distances. If none is hit,
        // control goes on to the plane and triangle cases below.
        for (int line : listOf(topo->edgePolylines, edgeKey)) {
            V3 hit;
            float distance = 0.0f;
            if (hitPrimitive(*res, res->polylinePrimitives, res->polylineIndexBuffer, line, m, ray, hit, distance))
                return hit;
        }
    }
    float t = 0.0f;
    // Triangles are tried only when there is no scene and res is present; otherwise the plane
    // decides at once.
    if (scene || !res) {
        bvxmath::RayUtils::intersection(ray, plane, result, t);
        return result;
    }
    // Column 1 of the row leads to the node and column 3 to the edge, so the triangles searched
    // are those of the whole node, not just those beside the edge.
    const int node = valueAt(rt->polyline.rowKeys1, key);
    bool found = false;
    float best = 0.0f;
    for (int tri : listOf(topo->nodeMeshes, node)) {
        V3 hit;
        float distance = 0.0f;
        // The nearest hit is kept. found is needed because best starts at 0, which no positive
        // distance could beat.
        if (hitPrimitive(*res, res->meshPrimitives, res->meshIndexBuffer, tri, m, ray, hit, distance) &&
            (!found || distance < best)) {
            result = hit;
            best = distance;
            found = true;
        }
    }
    if (!found)
        bvxmath::RayUtils::intersection(ray, plane, result, t);
    return result;
}

void MeasureUtils::getAnnoPlane(int x, int y, std::shared_ptr<bvxsg::SCScene> scene,
                                std::shared_ptr<bvxsg::SCSceneRes> res, std::shared_ptr<bvxsg::SCSceneRT> rt,
                                std::shared_ptr<bvxsg::SCSceneTopo> topo, std::shared_ptr<bvxgl::SCRenderer> renderer,
                                const Picked& picked, Vec3& point, Plane& plane)
{
    // Without a camera there is no ray, so point and plane keep the caller's values.
    if (!renderer || !renderer->camera)
        return;
    // The camera's height may differ from the viewport's. The formula below keeps the distance to
    // the bottom edge: with y = 100, a camera height of 600 and a viewport height of 650, y
    // becomes 650 - 500 = 150. Equal heights leave y as it is.
    const int h = static_cast<int>(renderer->camera->height());
    GLint viewport[4] = {0, 0, 0, 0};
    // Reads the current GL state, so this overload must run with the GL context current. The
    // overload taking a ray makes no GL call of its own.
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Inverted with the smallest normal float as the threshold: the determinant of a
    // model-to-screen matrix shrinks with the model's size, and any fixed larger threshold
    // turns large models' rays into the identity's.
    const Matrix inv = MatrixUtils::inverse(bvxgl::CameraHelper::getModelToScreen(renderer->camera), FLT_MIN);
    const Ray ray = bvxmath::RayUtils::createRay(x, viewport[3] - (h - y), static_cast<unsigned>(viewport[2]),
                                                 static_cast<unsigned>(viewport[3]), inv);
    getAnnoPlane(ray, scene, res, rt, topo, picked, point, plane);
}

// Type 4 is looked up in the mesh rows and leads to a face, type 3 in the polyline rows and leads
// to an edge. Any other type, or a missing rt or topo, gets the plane and point derived from the
// ray alone. point is both read and written, so the caller must set it beforehand.
void MeasureUtils::getAnnoPlane(const Ray& ray, std::shared_ptr<bvxsg::SCScene> scene,
                                std::shared_ptr<bvxsg::SCSceneRes> res, std::shared_ptr<bvxsg::SCSceneRT> rt,
                                std::shared_ptr<bvxsg::SCSceneTopo> topo, const Picked& picked, Vec3& point,
                                Plane& plane)
{
    const int type = static_cast<int>(picked.first);
    const int key = picked.second;
    if (type == 4 && rt && topo) {
        const Matrix m = rowMatrix(rt->mesh.rows, key);
        const int faceKey = valueAt(rt->mesh.rowKeys3, key);
        const bvxsg::Face* face = inside(topo->faces, faceKey) ? &topo->faces.getValue(faceKey) : nullptr;
        // Moves the box by the row's placement first and then takes its centre; the sphere's
        // radius is not needed.
        auto boxCentre = [&](const bvxsg::BBox& box) {
            V3 c;
            float r = 0.0f;
            bvxsgutils::BBoxUtils::getSphere(bvxsgutils::BBoxUtils::transform(m, box), c, r);
            return c;
        };
        // The render index selects the mesh to test, while the row's column 3 selects the face.
        // Without a row it is -1, which fails the range tests below and leads to the box centre.
        const int renderIndex = inside(rt->mesh.rows, key) ? rt->mesh.rows.getValue(key).second : -1;
        // A planar face is annotated at its box centre, wherever on it the ray points. The box
        // comes from the source that holds polylines; if neither does, point stays as passed in.
        if (face && face->planar) {
            if (scene && !scene->polylines.empty())
                point = boxCentre(bvxsgutils::BBoxUtils::getFaceBoundingBox(scene, topo, faceKey));
            else if (res && !res->polylinePrimitives.empty())
                point = boxCentre(bvxsgutils::BBoxUtils::getFaceBoundingBox(res, topo, faceKey));
        } else if (scene && !scene->meshes.empty()) {
            // A curved face, or one not found in topo, prefers the ray's hit because a box centre
            // can lie off the surface: for a full cylinder of radius 5 it lies on the axis, 5 away
            // from the face. The centre serves only when the ray misses.
            V3 hit, normal;
            float distance = 0.0f;
            if (inside(scene->meshes, renderIndex) &&
                bvxsgutils::MeshUtils::intersectRay(scene->meshes.getValue(renderIndex), m, ray, hit, distance, normal))
                point = hit;
            else
                point = boxCentre(bvxsgutils::BBoxUtils::getFaceBoundingBox(scene, topo, faceKey));
        } else if (res && !res->meshPrimitives.empty()) {
            V3 hit;
            float distance = 0.0f;
            if (hitPrimitive(*res, res->meshPrimitives, res->meshIndexBuffer, renderIndex, m, ray, hit, distance))
                point = hit;
            else
                point = boxCentre(bvxsgutils::BBoxUtils::getFaceBoundingBox(res, topo, faceKey));
        }
        // Every pick of type 4 gets a plane perpendicular to the ray, even where the face is
        // planar and has a plane of its own.
        plane = getPlane(ray, nullptr);
        return;
    }
    if (type == 3 && rt && topo) {
        const Matrix m = rowMatrix(rt->polyline.rows, key);
        const int edgeKey = valueAt(rt->polyline.rowKeys3, key);
        float bestAngle = 0.0f;
        bool found = false;
        // Looks among the planar faces at the edge for the normal with the smallest angle to the
        // ray: of 30 and 80 degrees, 30 wins. The strict comparison keeps the earlier face on a
        // tie. plane is written at each improvement, so it holds the best face's plane when the
        // loop ends.
        for (int f : listOf(topo->edgeFaces, edgeKey)) {
            if (!inside(topo->faces, f) || !topo->faces.getValue(f).planar)
                continue;
            const bvxsg::Face& face = topo->faces.getValue(f);
            const V3 n = MatrixUtils::transformVector(m, face.normal);
            const float a = bvxmath::TupleUtils<float, 3>::angle(ray.direction(), n);
            if (!found || a < bestAngle) {
                plane = PlaneUtils::create(MatrixUtils::transformPoint(m, face.origin), n);
                bestAngle = a;
                found = true;
            }
        }
        if (found) {
            const V3 n(plane[0], plane[1], plane[2]);
            // For unit vectors the dot product is the sine of the angle between ray and plane, so
            // 0.001 is about 0.06 degrees. Below that the ray runs nearly along the plane and has
            // no usable intersection with it.
            if (std::fabs(dot(n, ray.direction())) > 0.001f) {
                V3 q;
                float t = 0.0f;
                bvxmath::RayUtils::intersection(ray, plane, q, t);
                // q lies on the face's plane but not necessarily on the edge; this call moves it
                // there, for a straight edge by projection.
                point = getIntersectionAtEdge(scene, res, rt, topo, key, ray, plane, q);
            } else {
                // Only the point falls back to the ray here; plane remains the chosen face's.
                point = getAnnoPoint(ray, nullptr);
            }
        } else {
            plane = getPlane(ray, nullptr);
            // With no planar face to supply q, the caller's incoming point is handed on, and for a
            // straight edge that is the point projected onto it.
            point = getIntersectionAtEdge(scene, res, rt, topo, key, ray, plane, point);
        }
        return;
    }
    plane = getPlane(ray, nullptr);
    point = getAnnoPoint(ray, nullptr);
}

namespace {

// Half the cross product of two sides. For (0,0,0), (3,0,0), (0,4,0) the cross product has length
// 12 and the area is 6; a degenerate triangle gives 0.
float triangleArea(const V3& p0, const V3& p1, const V3& p2) { return length(cross(p2 - p0, p2 - p1)) / 2.0f; }

// Positions of a record mesh: its first non-empty vertex array.
template <typename V>
bool positionsOf(const std::vector<V>& vs, std::vector<V3>& out)
{
    // out is left untouched on failure, which lets the caller chain calls and try the next vertex
    // array.
    if (vs.empty())
        return false;
    out.reserve(vs.size());
    for (const V& v : vs)
        out.push_back(v.position);
    return true;
}

} // namespace

// Adds to area and never resets it, so the caller starts it at zero and can sum several faces. An
// exact area is preferred; otherwise the triangles of the face's meshes are summed in their own
// coordinates, with no placement applied.
void MeasureUtils::getFaceArea(const int& face, const std::shared_ptr<bvxsg::SCScene>& scene,
                               const std::shared_ptr<bvxsg::SCSceneRes>& res,
                               const std::shared_ptr<bvxsg::SCSceneTopo>& topo, float& area)
{
    if (!topo)
        return;
    if (inside(topo->faces, face) && topo->faces.getValue(face).exact) {
        area += static_cast<float>(topo->faces.getValue(face).area);
        return;
    }
    for (int k : listOf(topo->faceMeshes, face)) {
        if (scene && !scene->meshes.empty()) {
            if (!inside(scene->meshes, k) || !scene->meshes.getValue(k))
                continue;
            const bvxsg::Mesh& mesh = *scene->meshes.getValue(k);
            std::vector<V3> v;
            if (!positionsOf(mesh.vertices, v) && !positionsOf(mesh.colorVertices, v))
                positionsOf(mesh.textureVertices, v);
            // Vertices form a strip in which each new one closes a triangle with the two before
            // it, so 4 vertices give 2 triangles. Writing j + 2 < size avoids the unsigned wrap
            // that size - 2 would cause for an empty array.
            for (std::size_t j = 0; j + 2 < v.size(); ++j) {
                if (equal(v[j], v[j + 1]) || equal(v[j + 1], v[j + 2]) || equal(v[j], v[j + 2]))
                    continue;   // a stitch between strips
                area += triangleArea(v[j], v[j + 1], v[j + 2]);
            }
        } else if (res && !res->meshPrimitives.empty()) {
            std::shared_ptr<bvxsg::IndexInfo> indices;
            std::shared_ptr<bvxsg::VertexInfo> vertices;
            if (!inside(res->meshPrimitives, k) || !blocksOf(*res, res->meshIndexBuffer, k, indices, vertices))
                continue;
            const bvxsg::PrimitiveInfo& prim = res->meshPrimitives.getValue(k);
            float *pos = nullptr, *nrm = nullptr, *col = nullptr, *tex = nullptr;
            // The stride counts floats, not bytes, as it is multiplied by the vertex index and
            // added to a float pointer.
            const int stride = bvxsgutils::MeshUtils::getVertexInfo(vertices, pos, nrm, col, tex);
            int* idx = nullptr;
            int triangles = 0;
            // step is how far the index position moves between triangles: 3 reads separate
            // triangles, 1 a strip that shares two indices with the next.
            const int step = bvxsgutils::MeshUtils::getIndexInfo(indices, prim, idx, triangles);
            if (!pos || stride <= 0 || !idx || step <= 0 || prim.first < 0 || prim.first + prim.count > indices->count)
                continue;
            // A vertex index outside the block yields a default point instead of a read beyond the
            // array.
            auto at = [&](int i) {
                const int v = idx[i];
                return v >= 0 && v < vertices->count ? V3(pos + static_cast<std::size_t>(v) * stride) : V3();
            };
            // Both limits are needed, since the triangle count alone does not keep i + 2 within
            // the primitive. With 7 indices and a step of 3, i takes 0 and 3 and stops at 6.
            for (int t = 0, i = 0; t < triangles && i + 2 < prim.count; ++t, i += step)
                area += triangleArea(at(i), at(i + 1), at(i + 2));
        }
    }
}

void MeasureUtils::getFaceParameter(const std::shared_ptr<bvxsg::SCScene>& scene,
                                    const std::shared_ptr<bvxsg::SCSceneRes>& res,
                                    const std::shared_ptr<bvxsg::SCSceneTopo>& topo,
                                    const std::shared_ptr<bvxsg::SCSceneRT>& rt,
                                    std::shared_ptr<bvxgl::SCMeasure> measure, float& area)
{
    if (!measure || !rt)
        return;
    // Several selected rows can lead to the same face, whose area must count once. Rows without a
    // face all map to -1, which getFaceArea passes over without adding anything.
    std::set<int> seen;
    for (const auto& entity : measure->m_selected) {
        if (static_cast<int>(entity.first) != 4)
            continue;
        const int face = valueAt(rt->mesh.rowKeys3, entity.second);
        if (seen.insert(face).second)
            getFaceArea(face, scene, res, topo, area);
    }
}

// edges carries over between calls, so calling this for each face in turn yields the outline of
// their union. Two unit squares sharing an edge give 4, then 3 - 1, in all 6. The caller must
// start with an empty set and a zero perimeter.
void MeasureUtils::getFacePerimeter(const int& face, const std::shared_ptr<bvxsg::SCScene>& scene,
                                    const std::shared_ptr<bvxsg::SCSceneRes>& res,
                                    const std::shared_ptr<bvxsg::SCSceneTopo>& topo, std::set<int>& edges,
                                    float& perimeter)
{
    if (!topo)
        return;
    // Lengths are measured in the polylines' own coordinates, without the row's placement.
    const Matrix identity = MatrixUtils::createIdentity();
    for (int e : listOf(topo->faceEdges, face)) {
        const bool isNew = edges.insert(e).second;
        float len = 0.0f;
        // A negative stored length means that none is known; the line's extent or the sum of its
        // polylines then takes its place.
        if (inside(topo->edges, e) && topo->edges.getValue(e).length >= 0.0) {
            len = static_cast<float>(topo->edges.getValue(e).length);
        } else if (inside(topo->edges, e) && topo->edges.getValue(e).kind == bvxsg::Edge::KIND_LINE) {
            len = topo->edges.getValue(e).extent;
        } else {
            // The polylines that tessellate the edge.
            for (int p : listOf(topo->edgePolylines, e)) {
                V3 first, last;
                float l = 0.0f;
                if (scene && !scene->polylines.empty())
                    extents::polylineExtents(scene, identity, p, true, first, last, l);
                else if (res && !res->polylinePrimitives.empty())
                    extents::polylineExtents(res, identity, p, true, first, last, l);
                len += l;
            }
        }
        // The length is worked out again for an edge already seen, because it has to be taken off
        // the sum.
        perimeter += isNew ? len : -len;
    }
}

// The scene is asked before res, and each counts only if it holds boxes and both info and topo are
// present. Otherwise a default-constructed box is returned. pmi and rt are passed on unchecked.
bvxsg::BBox MeasureUtils::getRootBounds(std::shared_ptr<bvxsg::SCScene> scene, std::shared_ptr<bvxsg::SCSceneRes> res,
                                        std::shared_ptr<bvxsg::SCInfo> info, std::shared_ptr<bvxsg::SCSceneTopo> topo,
                                        std::shared_ptr<bvxsg::SCPmi> pmi, std::shared_ptr<bvxsg::SCSceneRT> rt)
{
    if (scene && info && topo && !scene->boxes.empty())
        return bvxsgutils::BBoxUtils::get(scene, topo, pmi, rt, info->rootNode, false, false);
    if (res && info && topo && !res->boxes.empty())
        return bvxsgutils::BBoxUtils::get(res, topo, pmi, rt, info->rootNode, false, false);
    return bvxsg::BBox();
}

} // namespace bvxglutils
