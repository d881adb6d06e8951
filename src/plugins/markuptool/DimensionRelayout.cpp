#include "DimensionRelayout.h"

#include "data/Mesh.h"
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
        auto clipping = schemaOf<bvxgl::SCClipping>(doc, bvxsg::SID_CLIPPING);
        auto measure = schemaOf<bvxgl::SCMeasure>(doc, bvxsg::SID_MEASURE);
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
    auto rt = schemaOf<bvxsg::SCSceneRT>(doc, bvxsg::SID_SCENE_RT);
    auto topo = schemaOf<bvxsg::SCSceneTopo>(doc, bvxsg::SID_SCENE_TOPO);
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
    auto rt = schemaOf<bvxsg::SCSceneRT>(doc, bvxsg::SID_SCENE_RT);
    auto topo = schemaOf<bvxsg::SCSceneTopo>(doc, bvxsg::SID_SCENE_TOPO);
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

void abort(const std::shared_ptr<bvx::IDocument>& doc)
{
    if (auto markup = schemaOf<bvxgl::SCMarkup>(doc, bvxsg::SID_MARKUP)) {
        fields::pickedEntities(*markup).clear();
        fields::leaderPoints(*markup).clear();
        fields::auxPoints(*markup).clear();
        markup->tmpReset();
    }
}

// The common frame: fresh lines and fills, then the linear builder.
void linear(const BuilderContext& c, const MarkupPtr& m, const Vec3& a, const Vec3& b, int x, int y, bool preview)
{
    if (auto markup = schemaOf<bvxgl::SCMarkup>(c.document, bvxsg::SID_MARKUP))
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
    auto markup = schemaOf<bvxgl::SCMarkup>(c.document, bvxsg::SID_MARKUP);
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
        auto measure = schemaOf<bvxgl::SCMeasure>(c.document, bvxsg::SID_MEASURE);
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
                auto renderer = schemaOf<bvxgl::SCRenderer>(c.document, bvxsg::SID_RENDERER);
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
    case Relayout::Faces:
        // Two faces follow their bounding spheres in a later step; left as it is.
    case Relayout::None:
        break;
    }
    return routine;
}

} // namespace bvxmarkup
