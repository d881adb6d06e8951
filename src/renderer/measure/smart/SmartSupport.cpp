#include "renderer/measure/smart/SmartSupport.h"

#include "data/IndexInfo.h"
#include "data/Mesh.h"
#include "data/Polyline.h"
#include "data/SCAnalytics.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCScene2D.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "data/VertexInfo.h"
#include "datatools/MeshUtils.h"
#include "framework/IDocument.h"
#include "framework/SchemaOf.h"
#include "math/MatrixUtils.h"
#include "math/PlaneUtils.h"
#include "math/RayUtils.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/ClipPlane.h"
#include "rendermodel/MeasureRT.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cfloat>

namespace bvxgl {
namespace smart {

namespace {

} // namespace

Tables::Tables(const std::shared_ptr<bvx::IDocument>& document)
    : scene(bvx::schema<bvxsg::SCScene>(document)),
      res(bvx::schema<bvxsg::SCSceneRes>(document)),
      rt(bvx::schema<bvxsg::SCSceneRT>(document)),
      topo(bvx::schema<bvxsg::SCSceneTopo>(document)),
      info(bvx::schema<bvxsg::SCInfo>(document)),
      pmi(bvx::schema<bvxsg::SCPmi>(document)),
      analytics(bvx::schema<bvxsg::SCAnalytics>(document)),
      renderer(bvx::schema<SCRenderer>(document)),
      measure(bvx::schema<SCMeasure>(document)),
      clipping(bvx::schema<SCClipping>(document)),
      scene2d(bvx::schema<bvx2d::SCScene2D>(document))
{
}

bool Tables::stripPolylines() const
{
    return scene && !scene->polylines.empty();
}

bool Tables::listPolylines() const
{
    return res && !res->polylinePrimitives.empty();
}

V3 toWorld(const Matrix& W, const V3& p)
{
    return bvxmath::MatrixUtils::transformPoint(W, p);
}

V3 toWorldVector(const Matrix& W, const V3& v)
{
    return bvxmath::MatrixUtils::transformVector(W, v);
}

V3 unit(const V3& v, const V3& fallback)
{
    const float l = length(v);
    if (!(l > 1e-20f) || !std::isfinite(l))
        return fallback;
    return v / l;
}

V3 perpendicular(const V3& a)
{
    const V3 n = unit(a, V3(0, 0, 1));
    const V3 helper = std::fabs(n[0]) < 0.9f ? V3(1, 0, 0) : V3(0, 1, 0);
    return unit(cross(n, helper), V3(0, 1, 0));
}

Plane makePlane(const V3& point, const V3& normal, const V3& fallback)
{
    return bvxmath::PlaneUtils::create(point, unit(normal, unit(fallback, V3(0, 0, 1))));
}

Plane usablePlane(const Plane& plane, const V3& at, const V3& d)
{
    const float n = length(V3(plane[0], plane[1], plane[2]));
    if (n > 0.5f && std::isfinite(n) && std::isfinite(plane[3]))
        return plane;
    return makePlane(at, d, V3(0, 0, 1));
}

bool viewRay(const std::shared_ptr<SCRenderer>& renderer, int x, int y, bvxmath::Ray& ray)
{
    if (!renderer || !renderer->camera)
        return false;
    const auto& camera = renderer->camera;
    // The smallest normal float as the threshold: the determinant of a model-to-screen matrix
    // shrinks with the cube of the model's size, and a fixed larger one would turn the rays
    // of large models into those of the identity.
    const Matrix inv = bvxmath::MatrixUtils::inverse(CameraHelper::getModelToScreen(camera), FLT_MIN);
    ray = bvxmath::RayUtils::createRay(x, y, camera->width(), camera->height(), inv);
    return finite(ray.origin()) && finite(ray.direction());
}

V3 viewDirection(const std::shared_ptr<SCRenderer>& renderer, int x, int y)
{
    bvxmath::Ray ray(V3(), V3(0, 0, -1));
    if (!viewRay(renderer, x, y, ray))
        return V3(0, 0, -1);
    return unit(ray.direction(), V3(0, 0, -1));
}

V3 cameraDirection(const std::shared_ptr<SCRenderer>& renderer)
{
    if (!renderer || !renderer->camera)
        return V3(0, 0, -1);
    V3 eye, target, view, up;
    CameraHelper::getEyeTargetUp(renderer->camera, eye, target, view, up, false);
    return unit(view, V3(0, 0, -1));
}

void viewport(const std::shared_ptr<SCRenderer>& renderer, int& width, int& height)
{
    width = renderer && renderer->camera ? static_cast<int>(renderer->camera->width()) : 0;
    height = renderer && renderer->camera ? static_cast<int>(renderer->camera->height()) : 0;
    // Without a current context the query leaves the camera's size in place.
    GLint vp[4] = {0, 0, width, height};
    glGetIntegerv(GL_VIEWPORT, vp);
    if (vp[2] > 0 && vp[3] > 0) {
        width = vp[2];
        height = vp[3];
    }
}

bool resolveEdge(const Tables& t, int key, WorldEdge& out)
{
    if (!t.rt || !t.topo)
        return false;
    const int e = intAt(t.rt->polyline.rowKeys3, key);
    if (!inside(t.topo->edges, e) || !inside(t.rt->polyline.rows, key))
        return false;
    const bvxsg::Edge& record = t.topo->edges.getValue(e);
    WorldEdge w;
    w.kind = record.kind;
    w.topoKey = e;
    w.record = &record;
    w.W = t.rt->polyline.rows.getValue(key).first;
    w.primitive = t.rt->polyline.rows.getValue(key).second;
    w.P = toWorld(w.W, record.origin);
    const V3 d = toWorldVector(w.W, record.direction);
    w.D = unit(d, unit(record.direction, V3(1, 0, 0)));
    if (record.kind == bvxsg::Edge::KIND_CIRCLE) {
        // The radius scales as a vector in the circle's plane does.
        w.value = record.extent * length(toWorldVector(w.W, perpendicular(record.direction)));
    } else {
        w.value = record.extent * length(toWorldVector(w.W, unit(record.direction, V3(1, 0, 0))));
    }
    if (!std::isfinite(w.value))
        w.value = 0.0f;
    w.E = w.P + w.D * w.value;
    out = w;
    return true;
}

bool isProfile(const Tables& t, int key)
{
    if (!t.clipping || t.clipping->firstProfileName == -1)
        return false;
    const long long i = static_cast<long long>(static_cast<unsigned>(key)) - t.clipping->firstProfileName;
    return i >= 0 && i < static_cast<long long>(t.clipping->profileRecords.size()) &&
           i < t.clipping->profilePrimitives.size();
}

bool resolveProfile(const Tables& t, int key, WorldEdge& out)
{
    if (!isProfile(t, key))
        return false;
    const std::size_t i = static_cast<std::size_t>(static_cast<unsigned>(key) -
                                                   static_cast<unsigned>(t.clipping->firstProfileName));
    const bvxsg::Edge& record = t.clipping->profileRecords[i];
    WorldEdge w;
    w.kind = record.kind == bvxsg::Edge::KIND_LINE ? bvxsg::Edge::KIND_LINE : bvxsg::Edge::KIND_CIRCLE;
    w.record = &record;
    w.W = bvxmath::MatrixUtils::createIdentity();
    w.P = record.origin;
    w.D = unit(record.direction, V3(1, 0, 0));
    w.value = std::isfinite(record.extent) ? record.extent : 0.0f;
    w.E = w.P + w.D * w.value;
    out = w;
    return true;
}

bool facingFacePlane(const Tables& t, const WorldEdge& e, const V3& d, Plane& out)
{
    if (!t.topo || !inside(t.topo->edgeFaces, e.topoKey))
        return false;
    bool found = false;
    float best = 0.0f;
    for (int f : t.topo->edgeFaces.getValue(e.topoKey)) {
        if (!inside(t.topo->faces, f) || !t.topo->faces.getValue(f).planar)
            continue;
        const bvxsg::Face& face = t.topo->faces.getValue(f);
        const V3 n = unit(toWorldVector(e.W, face.normal), V3());
        if (length(n) == 0.0f)
            continue;
        const float a = std::acos(std::max(-1.0f, std::min(1.0f, dot(d, n))));
        if (!found || a < best) {
            best = a;
            found = true;
            out = bvxmath::PlaneUtils::create(toWorld(e.W, face.origin), n);
        }
    }
    return found;
}

Plane edgePlane(const Tables& t, const WorldEdge& e, const V3& d)
{
    Plane plane;
    if (facingFacePlane(t, e, d, plane))
        return plane;
    return makePlane(e.P, d, V3(0, 0, 1));
}

V3 nearestOf(const V3& S, const V3& E, const V3& M, const V3& h)
{
    const float dS = distance(S, h), dE = distance(E, h), dM = distance(M, h);
    float m = dE < dS ? dE : dS;
    m = dM < m ? dM : m;
    if (std::fabs(dS - m) < kTolerance)
        return S;
    if (std::fabs(dE - m) < kTolerance)
        return E;
    return M;
}

V3 clipNormal(const Tables& t, const V3& fallback)
{
    if (t.clipping && !t.clipping->planes.empty()) {
        const auto& p = t.clipping->planes.front();
        return unit(V3(p[0], p[1], p[2]), fallback);
    }
    if (t.renderer && t.renderer->clipPlane) {
        const auto& p = t.renderer->clipPlane->plane;
        return unit(V3(p[0], p[1], p[2]), fallback);
    }
    return fallback;
}

std::shared_ptr<MeasureRT> newResult(const Tables& t, int type)
{
    const SaveMode mode = t.measure ? static_cast<SaveMode>(t.measure->m_saveMode) : SAVE_MEASURE;
    auto result = std::make_shared<MeasureRT>(static_cast<MeasureRT::MType>(type), mode);
    result->m_polyline = std::make_shared<bvxsg::Polyline>();
    return result;
}

std::shared_ptr<MeasureRT> valueResult(const Tables& t, int type, float value, const Plane& plane,
                                       std::initializer_list<bvxsg::PairT<bvxsg::EntityType, int>> entities)
{
    auto result = newResult(t, type);
    result->value = value;
    result->plane = plane;
    for (const auto& e : entities)
        result->m_entities.insert(e);
    return result;
}

bool listPoints(const bvxsg::SCSceneRes& res, const bvxsg::PrimitiveInfo& info, int ib, std::vector<V3>& out)
{
    const int vb = intAt(res.indexBufferVertices, ib);
    if (!inside(res.indexBuffers, ib) || !inside(res.vertexBuffers, vb))
        return false;
    const auto& indices = res.indexBuffers.getValue(ib);
    const auto& vertices = res.vertexBuffers.getValue(vb);
    if (!indices || !vertices || !indices->data || info.count <= 0 || info.first < 0 ||
        static_cast<long long>(info.first) + info.count > indices->count)
        return false;
    float *position = nullptr, *normal = nullptr, *colour = nullptr, *tex = nullptr;
    const int stride = bvxsgutils::MeshUtils::getVertexInfo(vertices, position, normal, colour, tex);
    if (stride <= 0 || !position)
        return false;
    out.clear();
    for (int i = 0; i < info.count; ++i) {
        const int j = indices->data[info.first + i];
        if (j < 0 || j >= vertices->count)
            return false;
        out.push_back(V3(position + static_cast<long long>(j) * stride));
    }
    return true;
}

void fullPickReset(SCMeasure& measure)
{
    measure.m_selected.clear();
    measure.m_pickedPoints.clear();
    measure.auxPicks.clear();
    measure.anglePoints.clear();
    measure.tmpReset();
}

const std::vector<V3>* curvePoints(const Tables& t, int key)
{
    if (!t.scene2d || key < 0 || static_cast<std::size_t>(key) >= t.scene2d->entities.size())
        return nullptr;
    const auto& points = t.scene2d->entities[static_cast<std::size_t>(key)].points;
    return points.empty() ? nullptr : &points;
}

Plane drawingPlane()
{
    return bvxmath::PlaneUtils::create(V3(0, 0, 0), V3(0, 0, 1));
}

bool worldPolylineLength(const Tables& t, const Matrix& W, int primitive, V3& first, V3& last, float& total)
{
    std::vector<V3> points;
    if (t.stripPolylines()) {
        if (!inside(t.scene->polylines, primitive) || !t.scene->polylines.getValue(primitive))
            return false;
        const bvxsg::Polyline& p = *t.scene->polylines.getValue(primitive);
        for (const V3& q : p.points)
            points.push_back(toWorld(W, q));
    } else if (t.listPolylines()) {
        if (!inside(t.res->polylinePrimitives, primitive) ||
            !listPoints(*t.res, t.res->polylinePrimitives.getValue(primitive), intAt(t.res->polylineIndexBuffer, primitive),
                        points))
            return false;
        for (V3& q : points)
            q = toWorld(W, q);
    } else {
        return false;
    }
    if (points.empty())
        return false;
    first = points.front();
    last = points.back();
    total = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i)
        total += distance(points[i - 1], points[i]);
    return true;
}

namespace {

float triangleArea(const V3& a, const V3& b, const V3& c)
{
    const float area = 0.5f * length(cross(b - a, c - a));
    return std::isfinite(area) ? area : 0.0f;
}

} // namespace

float worldFaceArea(const Tables& t, int face, const Matrix& W)
{
    if (t.topo && inside(t.topo->faces, face) && t.topo->faces.getValue(face).exact) {
        // The exact area, scaled as the transform scales areas when it scales all ways alike
        // (a placement does); one that stretches some way more takes the triangles below.
        const float sx = length(toWorldVector(W, V3(1, 0, 0)));
        const float sy = length(toWorldVector(W, V3(0, 1, 0)));
        const float sz = length(toWorldVector(W, V3(0, 0, 1)));
        if (std::abs(sx - sy) <= 1e-5f * sx && std::abs(sx - sz) <= 1e-5f * sx)
            return static_cast<float>(t.topo->faces.getValue(face).area * double(sx) * double(sx));
    }
    if (!t.topo || !inside(t.topo->faceMeshes, face))
        return 0.0f;
    float area = 0.0f;
    for (int m : t.topo->faceMeshes.getValue(face)) {
        if (t.scene && !t.scene->meshes.empty()) {
            if (!inside(t.scene->meshes, m) || !t.scene->meshes.getValue(m))
                continue;
            const bvxsg::Mesh& mesh = *t.scene->meshes.getValue(m);
            std::vector<V3> p;
            if (!mesh.vertices.empty())
                for (const auto& v : mesh.vertices) p.push_back(toWorld(W, v.position));
            else if (!mesh.colorVertices.empty())
                for (const auto& v : mesh.colorVertices) p.push_back(toWorld(W, v.position));
            else
                for (const auto& v : mesh.textureVertices) p.push_back(toWorld(W, v.position));
            for (std::size_t i = 0; i + 2 < p.size(); ++i)
                area += triangleArea(p[i], p[i + 1], p[i + 2]);
        } else if (t.res && inside(t.res->meshPrimitives, m)) {
            const bvxsg::PrimitiveInfo& info = t.res->meshPrimitives.getValue(m);
            std::vector<V3> p;
            if (!listPoints(*t.res, info, intAt(t.res->meshIndexBuffer, m), p))
                continue;
            for (V3& q : p)
                q = toWorld(W, q);
            if (info.mode == bvxsg::PrimitiveInfo::MODE_TRIANGLES) {
                for (std::size_t i = 0; i + 2 < p.size(); i += 3)
                    area += triangleArea(p[i], p[i + 1], p[i + 2]);
            } else if (info.mode == bvxsg::PrimitiveInfo::MODE_TRIANGLE_STRIP) {
                for (std::size_t i = 0; i + 2 < p.size(); ++i)
                    area += triangleArea(p[i], p[i + 1], p[i + 2]);
            } else if (info.mode == bvxsg::PrimitiveInfo::MODE_TRIANGLE_FAN) {
                for (std::size_t i = 1; i + 1 < p.size(); ++i)
                    area += triangleArea(p[0], p[i], p[i + 1]);
            }
        }
    }
    return area;
}

} // namespace smart
} // namespace bvxgl
