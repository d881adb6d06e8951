// Measurements of two picks: the dispatch by pick kinds, edge pairs (2D curves, model edges,
// profile segments), face pairs, face with edge, and the pairs that start from a picked point.
#include "renderer/measure/smart/SmartMeasureManipulator.h"
#include "renderer/measure/smart/SmartSupport.h"

#include "renderer/measure/AngularMeasure.h"
#include "renderer/measure/LinearMeasure.h"

#include "data/BBox.h"
#include "data/Polyline.h"
#include "data/SCScene.h"
#include "data/SCScene2D.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "datatools/BBoxUtils.h"
#include "math/PlaneUtils.h"
#include "math/RayUtils.h"
#include "math/TupleEqualTo.h"
#include "rendermodel/MeasureRT.h"
#include "rendermodel/SCMeasure.h"
#include "rendertools/MeasureUtils.h"

#include <vector>

namespace bvxgl {

using namespace smart;
using bvxglutils::MeasureUtils;

namespace {

bool same(const V3& a, const V3& b)
{
    return bvxmath::TupleEqualTo<float, 3>(kTolerance)(a, b);
}

// Foot of p on the line through origin along direction.
V3 foot(const V3& origin, const V3& direction, const V3& p)
{
    float t = 0.0f;
    V3 f;
    bvxmath::RayUtils::project(bvxmath::Ray(origin, direction), p, t, f);
    return f;
}

bool between(const V3& a, const V3& b, const V3& p)
{
    return MeasureUtils::isPointBetween(a, b, p) == 1;
}

// The centre of a closed 2D curve, or its first point when no circle passes its points.
V3 curveCentre(const std::vector<V3>& pts)
{
    const std::size_t n = pts.size();
    V3 centre = pts.front(), normal;
    float radius = 0.0f;
    if (n >= 4)
        bvxmath::PlaneUtils::circle(pts.front(), pts[n / 2 - 1], pts[n / 4], kTolerance, centre, radius, normal);
    return centre;
}

} // namespace

void SmartMeasureManipulator::measureSelectedEntities(int x, int y, bool preview)
{
    const Tables t(m_document);
    if (!t.measure || t.measure->m_selected.size() < 2)
        return;
    const Entity first = t.measure->m_selected.getValue(0);
    const Entity second = t.measure->m_selected.getValue(1);
    const int a = kindOf(first), b = kindOf(second);
    const bool pointOnly = m_filter == 1;
    auto is = [&](int p, int q) { return a == p && b == q; };
    if (is(3, 3)) {
        measureSelectedEdges(x, y, first, second, preview);
    } else if (is(3, 1) || is(1, 3) || is(1, 1) || (pointOnly && (is(2, 1) || is(1, 2)))) {
        if (pointOnly)
            measureP2P(x, y, preview);
        else
            measureSelectedEdges(x, y, first, second, preview);
    } else if (is(4, 4)) {
        measureSelectedFaces(x, y, first, second, preview);
    } else if (is(4, 3) || is(3, 4) || is(4, 1) || is(1, 4)) {
        measureSelectedFaceEdge(x, y, first, second, preview);
    } else if (is(2, 2)) {
        measureP2P(x, y, preview);
    } else if (is(2, 3) || is(3, 2) || is(2, 1) || is(1, 2)) {
        measureSelectedPointEdge(x, y, first, second, preview);
    } else if (is(2, 4) || is(4, 2)) {
        measureSelectedPointFace(x, y, first, second, preview);
    }
}

void SmartMeasureManipulator::measureSelectedEdges(int x, int y, const Entity& first, const Entity& second,
                                                   bool preview)
{
    const Tables t(m_document);
    if (!t.measure)
        return;
    SCMeasure& ms = *t.measure;
    if (first.second == second.second) {
        smart::fullPickReset(ms);
        return;
    }
    const int t1 = kindOf(first), t2 = kindOf(second);
    const bool profilePair = t1 == 1 || t2 == 1;
    WorldEdge e1, e2;
    const V3 d = viewDirection(t.renderer, x, y);
    auto angleCase = [&](const V3& A1, const V3& B1, const V3& A2, const V3& B2, const V3& D2, float value2) {
        if (ms.value <= kTolerance) {
            ms.anglePoints.clear();
            V3 V;
            const bool meet = createPointOfIntersection(A1, B1, A2, B2, V);
            const V3 leg1 = same(A1, V) ? B1 : A1;
            const V3 leg2 = meet ? (same(A2, V) ? B2 : A2) : V + D2 * value2;
            ms.anglePoints = {leg1, V, leg2};
        }
        measureAngle(x, y, first, second, profilePair, preview);
    };

    if (profilePair) {
        auto resolve = [&](const Entity& p, WorldEdge& e) {
            if (kindOf(p) == 1)
                return resolveProfile(t, p.second, e);
            return kindOf(p) == 3 && resolveEdge(t, p.second, e);
        };
        if (!resolve(first, e1) || !resolve(second, e2))
            return;
    } else {
        if (t1 != 3 || t2 != 3)
            return;
        if (t.scene2d) {
            const std::vector<V3>* c1 = curvePoints(t, first.second);
            const std::vector<V3>* c2 = curvePoints(t, second.second);
            if (!c1 || !c2)
                return;
            const V3 A1 = c1->front(), B1 = c1->back(), A2 = c2->front(), B2 = c2->back();
            const bool has1 = !same(A1, B1), has2 = !same(A2, B2);
            const V3 D1 = unit(A1 - B1, V3()), D2 = unit(A2 - B2, V3());
            const float theta = std::acos(std::max(-1.0f, std::min(1.0f, dot(D1, D2))));
            if (has1 && has2 && theta > kTolerance && 3.1415927f - theta > kTolerance) {
                if (ms.value <= kTolerance)
                    ms.plane = drawingPlane();
                angleCase(A1, B1, A2, B2, D2, 0.0f);
                return;
            }
            // Overlap of the chords: a chord end whose foot on the other chord lies inside it.
            V3 X, Y;
            bool found = false;
            auto test = [&](const V3& p, const V3& a, const V3& b, const V3& dir, bool hasDir) {
                if (found || !hasDir)
                    return;
                const V3 f = foot(a, dir, p);
                if (between(a, b, f)) {
                    X = p;
                    Y = f;
                    found = true;
                }
            };
            test(A2, A1, B1, D1, has1);
            test(B2, A1, B1, D1, has1);
            test(A1, A2, B2, D2, has2);
            test(B1, A2, B2, D2, has2);
            ms.value = distance(A1, A2);
            ms.plane = drawingPlane();
            auto result = valueResult(t, MeasureRT::MT_LINEAR, ms.value, ms.plane, {first, second});
            if (!found) {
                const float dAA = distance(A1, A2), dAB = distance(A1, B2), dBA = distance(B1, A2),
                            dBB = distance(B1, B2);
                if (dAA <= dAB && dAA <= dBA && dAA <= dBB) {
                    X = A1;
                    Y = A2;
                } else if (dAB <= dAA && dAB <= dBA && dAB <= dBB) {
                    X = A1;
                    Y = B2;
                } else if (dBA < dAA && dBA < dAB && dBA < dBB) {
                    X = B1;
                    Y = A2;
                } else {
                    X = B1;
                    Y = B2;
                }
                if (!has1)
                    X = curveCentre(*c1);
                if (!has2)
                    Y = curveCentre(*c2);
                ms.value = distance(X, Y);
            }
            result->value = distance(X, Y);
            LinearMeasure(m_rendererFactory, m_document, m_updater, m_font, result, X, Y).measure(x, y, preview);
            return;
        }
        if (!resolveEdge(t, first.second, e1) || !resolveEdge(t, second.second, e2))
            return;
    }

    // Overlap of two straight segments: an end of one whose foot on the other lies inside it.
    const bool lines = e1.kind == bvxsg::Edge::KIND_LINE && e2.kind == bvxsg::Edge::KIND_LINE;
    V3 X, Y;
    bool found = false;
    if (lines && !profilePair) {
        auto test = [&](const V3& p, const WorldEdge& on) {
            if (found)
                return;
            const V3 f = foot(on.P, on.D, p);
            if (between(on.P, on.E, f)) {
                X = p;
                Y = f;
                found = true;
            }
        };
        test(e2.P, e1);
        test(e2.E, e1);
        test(e1.P, e2);
        test(e1.E, e2);
    }
    const float c = dot(e1.D, e2.D);
    const bool circle1 = e1.kind == bvxsg::Edge::KIND_CIRCLE, circle2 = e2.kind == bvxsg::Edge::KIND_CIRCLE;
    auto linear = [&](float value, const Plane& plane) {
        auto result = newResult(t, MeasureRT::MT_LINEAR);
        result->value = value;
        result->plane = plane;
        result->clipProfile = profilePair;
        return result;
    };

    if (circle1 && circle2) {
        const V3 v = e2.P - e1.P;
        const float L = length(v);
        const V3 u = unit(v, V3());
        const V3 a1 = e1.D;
        const float c1 = dot(u, a1);
        V3 n;
        if (length(u) == 0.0f || std::fabs(1.0f - std::fabs(c1)) < kTolerance) {
            const V3 w = cameraDirection(t.renderer);
            n = cross(cross(w, a1), a1);
        } else if (std::fabs(c1) <= kTolerance) {
            n = a1;
        } else {
            n = cross(cross(u, a1), u);
        }
        n = unit(n, d);
        auto result = linear(L, makePlane(e1.P, n, d));
        for (int i = 0; i < 2; ++i) {
            const WorldEdge& e = i == 0 ? e1 : e2;
            const Entity& pick = i == 0 ? first : second;
            auto poly = std::make_shared<bvxsg::Polyline>();
            if (e.record && e.topoKey != -1)
                getEdgeCircleDisplay(*e.record, poly);
            result->circles.insert(poly);
            result->circleIds.push_back(pick.second);
            result->m_entities.insert(pick);
        }
        LinearMeasure(m_rendererFactory, m_document, m_updater, m_font, result, e1.P, e2.P).measure(x, y, preview);
        MeasureUtils::createCrossAt(e1.P, e2.P, e1.value, n, result->m_polyline);
        MeasureUtils::createCrossAt(e2.P, e1.P, e2.value, n, result->m_polyline);
        return;
    }
    if (circle1 != circle2 && (circle1 ? e2.kind : e1.kind) == bvxsg::Edge::KIND_LINE) {
        const WorldEdge& circle = circle1 ? e1 : e2;
        const WorldEdge& line = circle1 ? e2 : e1;
        const Entity& circlePick = circle1 ? first : second;
        const V3 F = foot(line.P, line.D, circle.P);
        const V3 n = unit(cross(line.D, F - circle.P), d);
        auto result = linear(distance(F, circle.P), makePlane(line.P, n, d));
        result->m_entities.insert(first);
        result->m_entities.insert(second);
        auto poly = std::make_shared<bvxsg::Polyline>();
        if (circle.record && circle.topoKey != -1)
            getEdgeCircleDisplay(*circle.record, poly);
        result->circles.insert(poly);
        result->circleIds.push_back(circlePick.second);
        LinearMeasure(m_rendererFactory, m_document, m_updater, m_font, result, F, circle.P).measure(x, y, preview);
        MeasureUtils::createCrossAt(circle.P, line.P, circle.value, circle.D, result->m_polyline);
        return;
    }
    if (std::fabs(1.0f - std::fabs(c)) < kTolerance) {
        V3 F = foot(e1.P, e1.D, e2.P);
        const V3 F2 = foot(e1.P, e1.D, e2.E);
        V3 C;
        float value = 0.0f;
        V3 n;
        if (between(e1.P, e1.E, F)) {
            C = e2.P;
        } else if (between(e1.P, e1.E, F2)) {
            C = e2.E;
            F = F2;
        } else {
            std::vector<V3> q;
            MeasureUtils::getPointsForActualDistance({e1.P, e1.E, e2.P, e2.E}, q);
            F = q[0];
            C = q[1];
        }
        // Coincident lines leave no normal of their own: the plane then faces the viewer.
        n = unit(cross(e1.D, F - C), d);
        value = distance(F, C);
        auto result = linear(value, makePlane(e1.P, n, d));
        result->m_entities.insert(first);
        result->m_entities.insert(second);
        if (found) {
            result->value = distance(X, Y);
            LinearMeasure(m_rendererFactory, m_document, m_updater, m_font, result, X, Y).measure(x, y, preview);
        } else {
            LinearMeasure(m_rendererFactory, m_document, m_updater, m_font, result, F, C).measure(x, y, preview);
        }
        return;
    }
    angleCase(e1.P, e1.P + e1.D * e1.value, e2.P, e2.P + e2.D * e2.value, e2.D, e2.value);
}

void SmartMeasureManipulator::measureSelectedFaces(int x, int y, const Entity& first, const Entity& second,
                                                   bool preview)
{
    const Tables t(m_document);
    if (!t.measure || !t.rt || !t.topo)
        return;
    SCMeasure& ms = *t.measure;
    const int f[2] = {intAt(t.rt->mesh.rowKeys3, first.second), intAt(t.rt->mesh.rowKeys3, second.second)};
    if (!inside(t.topo->faces, f[0]) || !inside(t.topo->faces, f[1]) || f[0] == f[1] ||
        !t.topo->faces.getValue(f[0]).planar || !t.topo->faces.getValue(f[1]).planar ||
        !inside(t.rt->mesh.rows, first.second) || !inside(t.rt->mesh.rows, second.second)) {
        ms.m_selected.clear();
        return;
    }
    const V3 view = cameraDirection(t.renderer);
    const Matrix W[2] = {t.rt->mesh.rows.getValue(first.second).first, t.rt->mesh.rows.getValue(second.second).first};
    V3 c[2], N[2];
    float r[2] = {-1.0f, -1.0f};
    for (int i = 0; i < 2; ++i) {
        const bvxsg::Face& face = t.topo->faces.getValue(f[i]);
        c[i] = toWorld(W[i], face.origin);
        bvxsg::BBox box;
        if (t.stripPolylines())
            box = bvxsgutils::BBoxUtils::getFaceBoundingBox(t.scene, t.topo, f[i]);
        else if (t.listPolylines())
            box = bvxsgutils::BBoxUtils::getFaceBoundingBox(t.res, t.topo, f[i]);
        if (box.valid) {
            V3 centre;
            float radius = -1.0f;
            bvxsgutils::BBoxUtils::transform(W[i], box);
            bvxsgutils::BBoxUtils::getSphere(box, centre, radius);
            if (finite(centre) && std::isfinite(radius)) {
                c[i] = centre;
                r[i] = radius;
            }
        }
        N[i] = unit(toWorldVector(W[i], face.normal), V3(0, 0, 1));
    }
    const int base = r[1] > r[0] ? 1 : 0, other = 1 - base;
    const V3 B = c[base], NB = N[base], O = c[other];
    if (std::fabs(1.0f - std::fabs(dot(N[0], N[1]))) < kTolerance) {
        const Plane X = bvxmath::PlaneUtils::create(B, NB);
        const V3 proj = bvxmath::PlaneUtils::project(O, X);
        if (ms.value <= kTolerance) {
            ms.value = std::fabs(bvxmath::PlaneUtils::distance(X, O));
            const V3 dir = getFaceEdgeDirection(t.topo, f[other], W[other], -view, NB);
            ms.plane = makePlane(proj, cross(dir, NB), view);
        }
        auto result = valueResult(t, MeasureRT::MT_LINEAR, ms.value, ms.plane, {first, second});
        LinearMeasure(m_rendererFactory, m_document, m_updater, m_font, result, proj, O).measure(x, y, preview);
        return;
    }
    if (ms.value <= kTolerance) {
        const Plane pl1 = bvxmath::PlaneUtils::create(c[0], N[0]);
        const Plane pl2 = bvxmath::PlaneUtils::create(c[1], N[1]);
        V3 L0 = c[0], L1 = c[0] + cross(N[0], N[1]);
        bvxmath::PlaneUtils::intersect(pl1, pl2, L0, L1, kTolerance);
        const V3 u = unit(L1 - L0, unit(cross(N[0], N[1]), V3(1, 0, 0)));
        const float s = dot(u, view);
        V3 F[2], a[2];
        float len[2];
        for (int i = 0; i < 2; ++i) {
            F[i] = foot(L0, u, c[i]);
            const V3 v = c[i] - F[i];
            len[i] = length(v);
            // A centre on the line itself: the direction inside face i away from the line.
            a[i] = unit(v, unit(cross(N[i], u), V3(1, 0, 0)));
        }
        const float Lm = len[0] > len[1] ? len[0] : len[1];
        const V3 V = len[0] > len[1] ? F[0] : F[1];
        const V3 A1 = V + a[0] * Lm, A2 = V + a[1] * Lm;
        ms.anglePoints.clear();
        if (s > 0.0f)
            ms.anglePoints = {A2, V, A1};
        else
            ms.anglePoints = {A1, V, A2};
    }
    measureAngle(x, y, first, second, false, preview);
}

void SmartMeasureManipulator::measureSelectedFaceEdge(int x, int y, const Entity& first, const Entity& second,
                                                      bool preview)
{
    const Tables t(m_document);
    if (!t.measure || !t.rt || !t.topo)
        return;
    SCMeasure& ms = *t.measure;
    if (MeasureUtils::isMeasureRTPresent(t.measure, static_cast<unsigned>(first.second)) ||
        MeasureUtils::isMeasureRTPresent(t.measure, static_cast<unsigned>(second.second))) {
        ms.m_selected.clear();
        return;
    }
    WorldEdge e;
    bool profile = false;
    const Entity* facePick = nullptr;
    if (kindOf(first) == 1 || kindOf(second) == 1) {
        const Entity& edgePick = kindOf(first) == 1 ? first : second;
        facePick = kindOf(first) == 1 ? &second : &first;
        if (!resolveProfile(t, edgePick.second, e))
            return;
        profile = true;
    } else {
        facePick = kindOf(first) == 4 ? &first : &second;
        const Entity& edgePick = kindOf(first) == 4 ? second : first;
        if (!resolveEdge(t, edgePick.second, e)) {
            ms.m_selected.clear();
            return;
        }
    }
    const int f = intAt(t.rt->mesh.rowKeys3, facePick->second);
    if (!inside(t.topo->faces, f) || !t.topo->faces.getValue(f).planar || !inside(t.rt->mesh.rows, facePick->second)) {
        ms.m_selected.clear();
        return;
    }
    const bvxsg::Face& face = t.topo->faces.getValue(f);
    const Matrix& Mf = t.rt->mesh.rows.getValue(facePick->second).first;
    const V3 P = toWorld(Mf, face.origin);
    const V3 Nf = unit(toWorldVector(Mf, face.normal), V3(0, 0, 1));
    const V3 E0 = e.P, Ev = e.D;
    const float a = std::fabs(dot(Nf, Ev));
    const bool circle = e.kind == bvxsg::Edge::KIND_CIRCLE;
    const V3 view = cameraDirection(t.renderer);
    if (a < kTolerance || (std::fabs(1.0f - a) < kTolerance && circle)) {
        const Plane X = bvxmath::PlaneUtils::create(P, Nf);
        const V3 proj = bvxmath::PlaneUtils::project(E0, X);
        if (ms.value <= kTolerance) {
            ms.value = std::fabs(bvxmath::PlaneUtils::distance(X, E0));
            ms.plane = circle && std::fabs(1.0f - a) < kTolerance ? makePlane(E0, Ev, view)
                                                                  : makePlane(E0, cross(Nf, Ev), view);
            if (ms.value <= kTolerance) {
                ms.m_selected.clear();
                ms.tmpReset();
                return;
            }
        }
        auto result = valueResult(t, MeasureRT::MT_LINEAR, ms.value, ms.plane, {first, second});
        result->clipProfile = profile;
        LinearMeasure(m_rendererFactory, m_document, m_updater, m_font, result, proj, E0).measure(x, y, preview);
        return;
    }
    if (ms.value <= kTolerance) {
        V3 H = E0;
        float s = 0.0f;
        bvxmath::RayUtils::intersection(bvxmath::Ray(E0, Ev), bvxmath::PlaneUtils::create(P, Nf), H, s);
        const V3 X = s > 0.0f ? -Ev : Ev;
        V3 K;
        if (std::fabs(1.0f - a) <= kTolerance) {
            const V3 d0 = getFaceEdgeDirection(t.topo, f, Mf, -view, Nf);
            K = cross(d0, Nf);
        } else {
            K = unit(cross(X, Nf), perpendicular(Nf));
        }
        V3 Y = unit(cross(K, Nf), perpendicular(Nf));
        if (dot(X, Y) < 0.0f)
            Y = -Y;
        ms.anglePoints.clear();
        ms.anglePoints = {H + X * e.value, H, H + Y * e.value};
    }
    measureAngle(x, y, first, second, profile, preview);
}

void SmartMeasureManipulator::measureAngle(int x, int y, const Entity& first, const Entity& second, bool clipProfile,
                                           bool preview)
{
    const Tables t(m_document);
    auto result = newResult(t, MeasureRT::MT_ANGULAR);
    result->m_entities.insert(first);
    result->m_entities.insert(second);
    result->clipProfile = clipProfile;
    // Lines and faces meet at the inner angle: a label dropped beyond the legs does not make it reflex.
    AngularMeasure angle(m_rendererFactory, m_document, m_updater, m_font, result);
    angle.setInnerOnly(true);
    angle.measure(x, y, preview);
    if (!preview && t.measure)
        t.measure->anglePoints.clear();
}

void SmartMeasureManipulator::measureP2P(int x, int y, bool preview)
{
    const Tables t(m_document);
    if (!t.measure || t.measure->m_pickedPoints.size() != 2)
        return;
    SCMeasure& ms = *t.measure;
    const V3 p0 = ms.m_pickedPoints[0], p1 = ms.m_pickedPoints[1];
    if (same(p0, p1)) {
        smart::fullPickReset(ms);
        return;
    }
    ms.value = distance(p0, p1);
    ms.plane = usablePlane(ms.plane, p0, viewDirection(t.renderer, x, y));
    auto result = newResult(t, MeasureRT::MT_LINEAR);
    result->value = ms.value;
    result->plane = ms.plane;
    LinearMeasure(m_rendererFactory, m_document, m_updater, m_font, result, p0, p1).measure(x, y, preview);
}

void SmartMeasureManipulator::measureSelectedPointEdge(int x, int y, const Entity& first, const Entity& second,
                                                       bool preview)
{
    const Tables t(m_document);
    if (!t.measure || t.measure->m_pickedPoints.empty())
        return;
    SCMeasure& ms = *t.measure;
    const V3 p = ms.m_pickedPoints.front();
    V3 A, B, C;
    float tt = 0.0f;
    getMeasureDataFromPointEdge(p, first, second, A, B, C, tt);
    ms.value = distance(p, A);
    if (!(ms.value > 0.0f)) {
        ms.tmpReset();
        ms.m_selected.clear();
        ms.anglePoints.clear();
        ms.m_pickedPoints.clear();
        ms.auxPicks.clear();
        return;
    }
    ms.plane = usablePlane(ms.plane, p, viewDirection(t.renderer, x, y));
    auto result = valueResult(t, MeasureRT::MT_LINEAR, ms.value, ms.plane, {first, second});
    LinearMeasure l(m_rendererFactory, m_document, m_updater, m_font, result, p, A);
    const float dc = distance(C, p);
    if (std::fabs(tt) > kTolerance && std::fabs(dc) > kTolerance && tt != dc)
        l.generateNormalDist(distance(p, B) > distance(p, A) ? A : B, C, p);
    l.measure(x, y, preview);
}

void SmartMeasureManipulator::measureSelectedPointFace(int x, int y, const Entity& first, const Entity& second,
                                                       bool preview)
{
    const Tables t(m_document);
    if (!t.measure || t.measure->m_pickedPoints.empty() || !t.rt || !t.topo)
        return;
    SCMeasure& ms = *t.measure;
    const Entity& facePick = kindOf(first) == 4 ? first : second;
    const int f = intAt(t.rt->mesh.rowKeys3, facePick.second);
    if (!inside(t.topo->faces, f) || !t.topo->faces.getValue(f).planar || !inside(t.rt->mesh.rows, facePick.second))
        return;
    const bvxsg::Face& face = t.topo->faces.getValue(f);
    const Matrix& W = t.rt->mesh.rows.getValue(facePick.second).first;
    const Plane plane = makePlane(toWorld(W, face.origin), toWorldVector(W, face.normal), V3(0, 0, 1));
    const V3 p = ms.m_pickedPoints.front();
    const V3 q = bvxmath::PlaneUtils::project(p, plane);
    ms.value = distance(p, q);
    ms.plane = usablePlane(ms.plane, p, viewDirection(t.renderer, x, y));
    auto result = valueResult(t, MeasureRT::MT_LINEAR, ms.value, ms.plane, {first, second});
    LinearMeasure(m_rendererFactory, m_document, m_updater, m_font, result, p, q).measure(x, y, preview);
}

} // namespace bvxgl
