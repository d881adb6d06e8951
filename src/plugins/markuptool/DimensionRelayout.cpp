#include "DimensionRelayout.h"

#include "framework/SchemaOf.h"
#include "renderer/manip/ScreenRay.h"
#include "renderer/measure/smart/SmartMeasureManipulator.h"

#include "data/IndexInfo.h"
#include "data/Mesh.h"
#include "data/VertexInfo.h"
#include "datatools/BBoxUtils.h"
#include "data/SCScene.h"
#include "data/SCSceneRes.h"
#include "data/Polyline.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "data/TopologyRecords.h"
#include "math/MatrixUtils.h"
#include "math/PlaneUtils.h"
#include "math/RayUtils.h"
#include "math/TupleEqualTo.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/MeasureUtils.h"
#include "rendertools/VecOps.h"

#include <cmath>

namespace bvxmarkup {

using namespace bvxglutils::vec;

namespace {

const float kTol = 0.001f;

// The measuring direction of the first face beside a topology edge: the normal of the first
// triangle of that face's first mesh, carried by W; zero when the edge has no face or mesh.
Vec3 adjacentFaceDirection(const std::shared_ptr<bvxsg::SCSceneTopo>& topo, const std::shared_ptr<bvxsg::SCScene>& scene,
                           const std::shared_ptr<bvxsg::SCSceneRes>& res, int edgeKey, const Matrix& W)
{
    if (!topo || edgeKey < 0 || edgeKey >= topo->edgeFaces.size() || topo->edgeFaces.getValue(edgeKey).empty())
        return Vec3();
    const int face = topo->edgeFaces.getValue(edgeKey).front();
    if (face < 0 || face >= topo->faceMeshes.size() || topo->faceMeshes.getValue(face).empty())
        return Vec3();
    const int mesh = topo->faceMeshes.getValue(face).front();
    if (scene && !scene->meshes.empty())
        return bvxgl::SmartMeasureManipulator::getMeasureDirection(scene, mesh, W);
    if (res && !res->meshPrimitives.empty())
        return bvxgl::SmartMeasureManipulator::getMeasureDirection(res, mesh, W);
    return Vec3();
}

struct WorldEdge
{
    int kind = -1;
    Vec3 origin, direction;  // start or centre; unit direction or axis
    float extent = 0.0f;
};

struct WorldFace
{
    bool planar = false;
    Vec3 origin, normal;
};

int valueAt(const bvxsg::Container<int, int>& c, int key) { return key >= 0 && key < c.size() ? c.getValue(key) : -1; }

bool edgeOf(const std::shared_ptr<bvx::IDocument>& doc, const Pick& pick, WorldEdge& out)
{
    if (kindOf(pick) == PICK_NAMED) {
        auto clipping = bvx::schema<bvxgl::SCClipping>(doc);
        auto measure = bvx::schema<bvxgl::SCMeasure>(doc);
        if (!clipping || clipping->firstProfileName == -1 || pick.second < clipping->firstProfileName ||
            bvxglutils::MeasureUtils::isMeasureRTPresent(measure, static_cast<unsigned>(pick.second)))
            return false;
        const std::size_t i = static_cast<std::size_t>(pick.second - clipping->firstProfileName);
        if (i >= clipping->profileRecords.size())
            return false;
        const bvxsg::Edge& e = clipping->profileRecords[i];
        out = {e.kind, e.origin, normalized(e.direction), e.extent};
        return true;
    }
    auto rt = bvx::schema<bvxsg::SCSceneRT>(doc);
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(doc);
    if (kindOf(pick) != PICK_EDGE || !rt || !topo || pick.second < 0 || pick.second >= rt->polyline.rows.size())
        return false;
    const int key = valueAt(rt->polyline.rowKeys3, pick.second);
    if (key < 0 || key >= topo->edges.size())
        return false;
    const bvxsg::Edge& e = topo->edges.getValue(key);
    const Matrix& W = rt->polyline.rows.getValue(pick.second).first;
    out.kind = e.kind;
    out.origin = bvxmath::MatrixUtils::transformPoint(W, e.origin);
    out.direction = normalized(bvxmath::MatrixUtils::transformVector(W, e.direction));
    out.extent = e.extent;
    return std::isfinite(out.direction[0]);
}

bool faceOf(const std::shared_ptr<bvx::IDocument>& doc, const Pick& pick, WorldFace& out)
{
    auto rt = bvx::schema<bvxsg::SCSceneRT>(doc);
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(doc);
    if (kindOf(pick) != PICK_FACE || !rt || !topo || pick.second < 0 || pick.second >= rt->mesh.rows.size())
        return false;
    const int key = valueAt(rt->mesh.rowKeys3, pick.second);
    if (key < 0 || key >= topo->faces.size())
        return false;
    const bvxsg::Face& f = topo->faces.getValue(key);
    const Matrix& W = rt->mesh.rows.getValue(pick.second).first;
    out.planar = f.planar;
    out.origin = bvxmath::MatrixUtils::transformPoint(W, f.origin);
    out.normal = normalized(bvxmath::MatrixUtils::transformVector(W, f.normal));
    return std::isfinite(out.normal[0]);
}

// The world box of a face pick's mesh row; invalid when the row has no vertices.
bvxsg::BBox faceBox(const std::shared_ptr<bvx::IDocument>& doc, const Pick& pick)
{
    bvxsg::BBox box;
    auto rt = bvx::schema<bvxsg::SCSceneRT>(doc);
    if (!rt || pick.second < 0 || pick.second >= rt->mesh.rows.size())
        return box;
    const Matrix& W = rt->mesh.rows.getValue(pick.second).first;
    const int key = rt->mesh.rows.getValue(pick.second).second;
    std::vector<Vec3> points;
    auto scene = bvx::schema<bvxsg::SCScene>(doc);
    auto res = bvx::schema<bvxsg::SCSceneRes>(doc);
    if (scene && key >= 0 && key < scene->meshes.size() && scene->meshes.getValue(key)) {
        for (const auto& v : scene->meshes.getValue(key)->vertices)
            points.push_back(v.position);
    } else if (res && key >= 0 && key < res->meshPrimitives.size()) {
        const bvxsg::PrimitiveInfo& p = res->meshPrimitives.getValue(key);
        const int ib = valueAt(res->meshIndexBuffer, key);
        const int vb = valueAt(res->indexBufferVertices, ib);
        if (ib >= 0 && ib < res->indexBuffers.size() && vb >= 0 && vb < res->vertexBuffers.size()) {
            const auto& indices = res->indexBuffers.getValue(ib);
            const auto& vertices = res->vertexBuffers.getValue(vb);
            const int stride = vertices ? bvxsg::VertexInfo::floatsPerVertex(vertices->type) : 0;
            for (int i = p.first; indices && vertices && stride >= 3 && i >= 0 && i < p.first + p.count && i < indices->count;
                 ++i) {
                const int v = indices->data[i];
                if (v < 0 || v >= vertices->count)
                    continue;
                const float* q = vertices->data.get() + static_cast<std::ptrdiff_t>(v) * stride + (stride - 3);
                points.push_back(Vec3(q[0], q[1], q[2]));
            }
        }
    }
    for (const Vec3& p : points) {
        const Vec3 w = bvxmath::MatrixUtils::transformPoint(W, p);
        if (!box.valid) {
            bvxsgutils::BBoxUtils::initWithPoints(box, w, w);
            box.valid = true;
        } else
            bvxsgutils::BBoxUtils::updateWithPoint(box, w);
    }
    return box;
}

void abort(const std::shared_ptr<bvx::IDocument>& doc)
{
    if (auto markup = bvx::schema<bvxgl::SCMarkup>(doc)) {
        fields::pickedEntities(*markup).clear();
        fields::leaderPoints(*markup).clear();
        fields::auxPoints(*markup).clear();
        markup->tmpReset();
    }
}

// The common frame: fresh lines and fills, then the linear builder.
void linear(const BuilderContext& c, const MarkupPtr& m, const Vec3& a, const Vec3& b, int x, int y, bool preview)
{
    if (auto markup = bvx::schema<bvxgl::SCMarkup>(c.document))
        fields::auxPoints(*markup).clear();
    clearMarkupGeometry(*m);
    DimensionMarkupBuilder(c, m, a, b).buildLinear(x, y, preview);
}

Vec3 foot(const Vec3& p, const Vec3& origin, const Vec3& direction)
{
    float t = 0.0f;
    Vec3 f;
    bvxmath::RayUtils::project(bvxmath::Ray(origin, direction), p, t, f);
    return f;
}

void cross(const MarkupPtr& m, const WorldEdge& circle, const Vec3& normal)
{
    bvxglutils::MeasureUtils::createCrossAt(circle.origin, circle.origin + Vec3(1, 0, 0), circle.extent, normal,
                                            m->m_polyline);
}

} // namespace

Relayout relayoutRoutine(int a, int b, unsigned short filter)
{
    auto is = [&](int x, int y) { return (a == x && b == y); };
    if (is(3, 3))
        return Relayout::Edges;
    if (is(3, 1) || is(1, 3) || is(1, 1))
        return filter == 1 ? Relayout::P2P : Relayout::Edges;
    if ((is(2, 1) || is(1, 2)) && filter == 1)
        return Relayout::P2P;
    if (is(4, 4))
        return Relayout::Faces;
    if (is(4, 3) || is(3, 4) || is(4, 1) || is(1, 4))
        return Relayout::FaceEdge;
    if (is(2, 2))
        return Relayout::P2P;
    if (is(2, 3) || is(3, 2) || is(2, 1) || is(1, 2))
        return Relayout::PointEdge;
    if (is(2, 4) || is(4, 2))
        return Relayout::PointFace;
    return Relayout::None;
}

Relayout relayoutPair(const BuilderContext& c, unsigned short filter, const MarkupPtr& m, int x, int y, bool preview)
{
    auto markup = bvx::schema<bvxgl::SCMarkup>(c.document);
    if (!m || !markup || fields::attachedEntities(*m).size() != 2)
        return Relayout::None;
    Pick p1 = fields::attachedEntities(*m).getValue(0), p2 = fields::attachedEntities(*m).getValue(1);
    const Relayout routine = relayoutRoutine(kindOf(p1), kindOf(p2), filter);
    const bvxmath::TupleEqualTo<float, 3> same(kTol);
    int& measured = fields::measuredValue(*markup);
    switch (routine) {
    case Relayout::P2P: {
        if (m->points.size() < 2)
            break;
        if (same(m->points[0], m->points[1])) {
            abort(c.document);
            break;
        }
        measured = static_cast<int>(distance(m->points[0], m->points[1]));
        linear(c, m, m->points[0], m->points[1], x, y, preview);
        break;
    }
    case Relayout::PointEdge: {
        if (kindOf(p1) != PICK_POINT)
            std::swap(p1, p2);
        WorldEdge e;
        if (m->points.empty() || !edgeOf(c.document, p2, e))
            break;
        const Vec3 point = m->points[0];
        const Vec3 f = foot(point, e.origin, e.direction);
        m->value = distance(point, f);
        if (m->value <= kTol)
            break;  // the point lies on the edge's line
        linear(c, m, f, point, x, y, preview);
        break;
    }
    case Relayout::PointFace: {
        if (kindOf(p1) != PICK_POINT)
            std::swap(p1, p2);
        WorldFace f;
        if (m->points.empty() || !faceOf(c.document, p2, f) || !f.planar)
            break;
        const Vec3 point = m->points[0];
        const Vec3 onFace = bvxmath::PlaneUtils::project(point, bvxmath::PlaneUtils::create(f.origin, f.normal));
        m->value = distance(point, onFace);
        linear(c, m, onFace, point, x, y, preview);
        break;
    }
    case Relayout::FaceEdge: {
        if (kindOf(p1) != PICK_FACE)
            std::swap(p1, p2);
        auto measure = bvx::schema<bvxgl::SCMeasure>(c.document);
        WorldFace f;
        WorldEdge e;
        if (bvxglutils::MeasureUtils::isMeasureRTPresent(measure, static_cast<unsigned>(p1.second)) ||
            bvxglutils::MeasureUtils::isMeasureRTPresent(measure, static_cast<unsigned>(p2.second)) ||
            !faceOf(c.document, p1, f) || !f.planar || !edgeOf(c.document, p2, e))
            break;
        const float a = std::fabs(dot(f.normal, e.direction));
        const bool circle = e.kind == bvxsg::Edge::KIND_CIRCLE;
        if (!(a < kTol || (circle && std::fabs(1.0f - a) < kTol)))
            break;  // neither parallel to the face nor a circle lying parallel to it
        const Plane plane = bvxmath::PlaneUtils::create(f.origin, f.normal);
        const Vec3 r = bvxmath::PlaneUtils::project(e.origin, plane);
        if (m->value <= kTol) {
            m->value = std::fabs(bvxmath::PlaneUtils::distance(plane, e.origin));
            fields::annotationPlane(*markup) =
                bvxmath::PlaneUtils::create(e.origin, circle ? e.direction : bvxglutils::vec::cross(f.normal, e.direction));
        }
        if (m->value <= kTol) {
            abort(c.document);
            break;
        }
        linear(c, m, e.origin, r, x, y, preview);
        break;
    }
    case Relayout::Edges: {
        if (p1.first == p2.first && p1.second == p2.second) {
            abort(c.document);
            break;
        }
        WorldEdge a, b;
        if (!edgeOf(c.document, p1, a) || !edgeOf(c.document, p2, b))
            break;
        const bool ca = a.kind == bvxsg::Edge::KIND_CIRCLE, cb = b.kind == bvxsg::Edge::KIND_CIRCLE;
        if (ca && cb) {
            const Vec3 w = normalized(b.origin - a.origin);
            Vec3 u = a.direction;
            if (std::fabs(1.0f - std::fabs(dot(w, u))) < kTol) {
                auto renderer = bvx::schema<bvxgl::SCRenderer>(c.document);
                Vec3 eye, target, view, up;
                if (renderer && renderer->camera)
                    bvxgl::CameraHelper::getEyeTargetUp(renderer->camera, eye, target, view, up, false);
                u = bvxglutils::vec::cross(bvxglutils::vec::cross(view, a.direction), a.direction);
            } else if (std::fabs(dot(w, u)) > kTol) {
                u = bvxglutils::vec::cross(bvxglutils::vec::cross(w, u), w);
            }
            linear(c, m, a.origin, b.origin, x, y, preview);
            cross(m, a, u);
            cross(m, b, u);
        } else if (ca || cb || std::fabs(1.0f - std::fabs(dot(a.direction, b.direction))) < kTol) {
            const WorldEdge& from = ca ? a : b;
            const WorldEdge& line = ca ? b : a;
            const Vec3 point = from.origin;
            linear(c, m, point, foot(point, line.origin, line.direction), x, y, preview);
            if (ca || cb)
                cross(m, from, from.direction);
        } else if (m->points.size() >= 2) {
            clearMarkupGeometry(*m);
            AngleDimensionBuilder(c, m, m->points[0], m->points[1]).buildAngular(x, y, preview);
            if (!preview)
                fields::auxPoints(*markup).clear();
        }
        break;
    }
    case Relayout::Faces: {
        WorldFace fa, fb;
        if (p1.second == p2.second || !faceOf(c.document, p1, fa) || !faceOf(c.document, p2, fb) || !fa.planar ||
            !fb.planar) {
            fields::pickedEntities(*markup).clear();
            break;
        }
        Vec3 ca, cb;
        float ra = 0.0f, rb = 0.0f;
        bvxsgutils::BBoxUtils::getSphere(faceBox(c.document, p1), ca, ra);
        bvxsgutils::BBoxUtils::getSphere(faceBox(c.document, p2), cb, rb);
        // The larger face is the base; the other face's centre is measured from its plane.
        const bool aBase = !(rb > ra);
        const WorldFace& base = aBase ? fa : fb;
        const Vec3 other = aBase ? cb : ca;
        if (std::fabs(1.0f - std::fabs(dot(fa.normal, fb.normal))) < kTol) {
            const Plane plane = bvxmath::PlaneUtils::create(base.origin, base.normal);
            if (m->value <= kTol)
                m->value = std::fabs(bvxmath::PlaneUtils::distance(plane, other));
            linear(c, m, bvxmath::PlaneUtils::project(other, plane), other, x, y, preview);
        } else if (m->points.size() >= 3) {
            clearMarkupGeometry(*m);
            AngleDimensionBuilder(c, m, m->points[0], m->points[1]).buildAngular(x, y, preview);
        }
        break;
    }
    case Relayout::None:
        break;
    }
    return routine;
}

bool relayoutSingle(const BuilderContext& c, const MarkupPtr& m, int x, int y, bool preview)
{
    auto markup = bvx::schema<bvxgl::SCMarkup>(c.document);
    if (!m || !markup || fields::attachedEntities(*m).empty())
        return false;
    const Pick first = fields::attachedEntities(*m).getValue(0);
    if (kindOf(first) == PICK_NAMED) {
        // A dimension of a stored markup lays that one out again.
        const auto& byName = fields::markupsByName(*markup);
        const auto it = byName.find(static_cast<unsigned>(first.second));
        if (it == byName.end() || !it->second || it->second->points.size() < 2)
            return false;
        const MarkupPtr& stored = it->second;
        fields::moving(*stored) = preview;
        fields::auxPoints(*markup).clear();
        const Vec3 p1 = stored->points[0], p2 = stored->points[1];
        switch (fields::markupKind(*stored)) {
        case KIND_LINEAR:
            clearMarkupGeometry(*stored);
            DimensionMarkupBuilder(c, stored, p1, p2).buildLinear(x, y, preview);
            return true;
        case KIND_ANGULAR:
            clearMarkupGeometry(*stored);
            AngleDimensionBuilder(c, stored, p1, p2).buildAngular(x, y, preview);
            return true;
        case KIND_RADIAL:
            clearMarkupGeometry(*stored);
            RadialDimensionBuilder(c, stored, p1, p2).build(x, y, preview);
            return true;
        default:
            return false;
        }
    }
    WorldEdge e;
    auto rt = bvx::schema<bvxsg::SCSceneRT>(c.document);
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(c.document);
    auto renderer = bvx::schema<bvxgl::SCRenderer>(c.document);
    if (kindOf(first) != PICK_EDGE || !edgeOf(c.document, first, e) || !rt || !topo)
        return false;
    bvxmath::Ray ray(Vec3(), Vec3(0, 0, -1));
    if (!renderer || !bvxgl::manip::screenRay(renderer->camera, x, y, ray))
        return false;
    const Matrix& W = rt->polyline.rows.getValue(first.second).first;
    const int edgeKey = valueAt(rt->polyline.rowKeys3, first.second);
    const bool recomputing = m->value <= kTol;
    if (recomputing) {
        // The plane of the adjacent planar face seen most squarely, else one facing the ray.
        Plane plane = bvxmath::PlaneUtils::create(e.origin, ray.direction());
        float best = -1.0f;
        if (edgeKey >= 0 && edgeKey < topo->edgeFaces.size())
            for (int faceKey : topo->edgeFaces.getValue(edgeKey)) {
                if (faceKey < 0 || faceKey >= topo->faces.size() || !topo->faces.getValue(faceKey).planar)
                    continue;
                const bvxsg::Face& f = topo->faces.getValue(faceKey);
                const Vec3 n = normalized(bvxmath::MatrixUtils::transformVector(W, f.normal));
                const float facing = std::fabs(dot(n, ray.direction()));
                if (facing > best) {
                    best = facing;
                    plane = bvxmath::PlaneUtils::create(bvxmath::MatrixUtils::transformPoint(W, f.origin), n);
                }
            }
        fields::annotationPlane(*markup) = plane;
        m->value = e.extent;
    }
    if (e.kind == bvxsg::Edge::KIND_CIRCLE) {
        fields::annotationPlane(*markup) = bvxmath::PlaneUtils::create(e.origin, e.direction);
        m->plane = fields::annotationPlane(*markup);
        clearMarkupGeometry(*m);
        RadialDimensionBuilder(c, m, e.origin, e.direction).build(x, y, preview);
        return true;
    }
    // A straight edge (or another kind): between the ends of its drawn polyline.
    Vec3 a, b;
    float length = 0.0f;
    const int key = rt->polyline.rows.getValue(first.second).second;
    auto scene = bvx::schema<bvxsg::SCScene>(c.document);
    auto res = bvx::schema<bvxsg::SCSceneRes>(c.document);
    const bool other = e.kind != bvxsg::Edge::KIND_LINE;
    if (scene && !scene->polylines.empty())
        bvxglutils::MeasureUtils::getPolylineExtents(scene, W, key, other, a, b, length);
    else if (res)
        bvxglutils::MeasureUtils::getPolylineExtents(res, W, key, other, a, b, length);
    else
        return false;
    if (other && recomputing) {
        // A curve that is neither a line nor a circle: its drawn length, measured in the plane
        // through its start along the measuring direction of the first face beside it.
        if (length > 0.0f)
            m->value = length;
        const Vec3 direction = adjacentFaceDirection(topo, scene, res, edgeKey, W);
        if (dot(direction, direction) > 0.0f)
            fields::annotationPlane(*markup) = bvxmath::PlaneUtils::create(a, direction);
    }
    m->plane = fields::annotationPlane(*markup);
    clearMarkupGeometry(*m);
    DimensionMarkupBuilder(c, m, a, b).buildLinear(x, y, preview);
    return true;
}

} // namespace bvxmarkup
