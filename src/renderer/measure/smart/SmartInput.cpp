// Mouse input of the smart measure tool: the hover pick and live preview on motion, the pick
// or commit on a click.
#include "renderer/measure/smart/SmartMeasureManipulator.h"
#include "renderer/measure/smart/SmartSupport.h"

#include "renderer/manip/PickChainSwap.h"
#include "renderer/manip/PickingHelper.h"
#include "renderer/measure/AngularMeasure.h"
#include "renderer/measure/LinearMeasure.h"
#include "renderer/measure/MeasureKinds.h"
#include "renderer/measure/MeasurePickKinds.h"

#include "data/BBox.h"
#include "data/PairFunctorHelper.h"
#include "data/Polyline.h"
#include "data/SCAnalytics.h"
#include "data/SCScene2D.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "datatools/BBoxUtils.h"
#include "datatools/PairVisibility.h"
#include "math/PlaneUtils.h"
#include "math/RayUtils.h"
#include "math/MatrixUtils.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/IPickCanvas.h"
#include "rendermodel/IRendererFactory.h"
#include "rendermodel/MeasureRT.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/MeasureUtils.h"
#include "rendertools/PickFilters.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace bvxgl {

using namespace smart;
using bvxglutils::MeasureUtils;

namespace {

SmartMeasureManipulator::Entity entity(int kind, int key)
{
    return SmartMeasureManipulator::Entity(static_cast<bvxsg::EntityType>(kind), key);
}

using manip::PickChainSwap;

// The window pixel (y from the top, as pointer positions are) of a world point.
bool toWindow(const SCRenderer& renderer, const V3& p, float& sx, float& sy)
{
    const auto& camera = renderer.camera;
    if (!camera || camera->width() == 0 || camera->height() == 0)
        return false;
    const V3 q = bvxmath::MatrixUtils::transformPoint(CameraHelper::getModelToScreen(camera), p);
    sx = (q[0] + 1.0f) * 0.5f * static_cast<float>(camera->width());
    sy = (1.0f - q[1]) * 0.5f * static_cast<float>(camera->height());
    return std::isfinite(sx) && std::isfinite(sy);
}

// Distance in pixels from (x, y) to the segment a-b on the window.
float windowDistance(float x, float y, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    const float l2 = dx * dx + dy * dy;
    float s = l2 > 0.0f ? ((x - ax) * dx + (y - ay) * dy) / l2 : 0.0f;
    s = std::max(0.0f, std::min(1.0f, s));
    const float ex = ax + s * dx - x, ey = ay + s * dy - y;
    return std::sqrt(ex * ex + ey * ey);
}

// The polyline row of a boundary edge of the face that passes within reach pixels of the
// pointer, the nearest one; -1 for none. Straight and circular edges are measured.
int boundaryRowNear(const Tables& t, int face, int x, int y, float reach)
{
    if (!t.renderer || !t.rt || !t.topo || !inside(t.topo->faceEdges, face))
        return -1;
    const auto& edges = t.topo->faceEdges.getValue(face);
    if (edges.empty())
        return -1;
    const float px = static_cast<float>(x), py = static_cast<float>(y);
    int best = -1;
    float nearest = reach;
    const auto& rows = t.rt->polyline;
    for (int r = 0; r < rows.rowKeys3.size(); ++r) {
        if (std::find(edges.begin(), edges.end(), rows.rowKeys3.getValue(r)) == edges.end())
            continue;
        WorldEdge e;
        if (!resolveEdge(t, r, e))
            continue;
        std::vector<V3> points;
        if (e.kind == bvxsg::Edge::KIND_LINE) {
            points = {e.P, e.E};
        } else if (e.kind == bvxsg::Edge::KIND_CIRCLE && e.value > 0.0f) {
            const V3 u = unit(perpendicular(e.D), V3(1, 0, 0));
            const V3 v = cross(e.D, u);
            const int n = 48;
            for (int i = 0; i <= n; ++i) {
                const float a = 6.2831853f * static_cast<float>(i) / n;
                points.push_back(e.P + (u * std::cos(a) + v * std::sin(a)) * e.value);
            }
        }
        float ax = 0.0f, ay = 0.0f;
        for (std::size_t i = 0; i < points.size(); ++i) {
            float bx = 0.0f, by = 0.0f;
            if (!toWindow(*t.renderer, points[i], bx, by))
                break;
            if (i > 0) {
                const float d = windowDistance(px, py, ax, ay, bx, by);
                if (d <= nearest) {
                    nearest = d;
                    best = r;
                }
            }
            ax = bx;
            ay = by;
        }
    }
    return best;
}

} // namespace

FrameStatus SmartMeasureManipulator::mouseButtonDown(FrameStatus status, unsigned int keyFlags, MouseButton button,
                                                     int x, int y)
{
    m_lastX = x;
    m_lastY = y;
    m_moved = false;
    return IManipulator::mouseButtonDown(status, keyFlags, button, x, y) == CONSUMED ? CONSUMED : NOT_CONSUMED;
}

void SmartMeasureManipulator::previewPoints(int x, int y, bool preview)
{
    const Tables t(m_document);
    SCMeasure& ms = *t.measure;
    const auto& p = ms.m_pickedPoints;
    const V3 d = viewDirection(t.renderer, x, y);
    const SaveMode mode = static_cast<SaveMode>(ms.m_saveMode);
    if (p.size() == 1) {
        ms.anglePoints = {p[0]};
        ms.plane = makePlane(p[0], d, V3(0, 0, 1));
        auto r = std::make_shared<MeasureRT>(MeasureRT::MT_LOCATION, mode);
        r->points.push_back(p[0]);
        LocationMeasure(m_rendererFactory, m_document, m_updater, m_font, r).measure(x, y, preview);
    } else if (p.size() == 2) {
        ms.anglePoints = {p[0], p[1]};
        ms.value = distance(p[1], p[0]);
        ms.plane = makePlane(p[0], d, V3(0, 0, 1));
        auto r = newResult(t, MeasureRT::MT_LINEAR);
        r->value = ms.value;
        r->plane = ms.plane;
        LinearMeasure(m_rendererFactory, m_document, m_updater, m_font, r, p[0], p[1]).measure(x, y, preview);
    } else if (p.size() == 3) {
        ms.anglePoints = {p[0], p[1], p[2]};
        auto r = newResult(t, MeasureRT::MT_ANGULAR);
        AngularMeasure(m_rendererFactory, m_document, m_updater, m_font, r).measure(x, y, preview);
    }
}

FrameStatus SmartMeasureManipulator::mouseMotion(unsigned int keyFlags, int x, int y)
{
    if (IManipulator::mouseMotion(keyFlags, x, y) == CONSUMED)
        return NOT_CONSUMED;
    if (pressedButton() != -1) {
        m_moved = true;
        m_lastX = x;
        m_lastY = y;
        return NOT_CONSUMED;
    }
    const Tables t(m_document);
    if (m_mode == 0 && t.measure && t.measure->m_selected.empty()) {
        m_moved = false;
        m_lastX = x;
        m_lastY = y;
        return NOT_CONSUMED;
    }
    if (!t.measure || !(t.scene2d || (t.rt && t.topo)))
        return NOT_CONSUMED;
    m_lastX = x;
    m_lastY = y;
    SCMeasure& ms = *t.measure;
    const int selected = ms.m_selected.size();
    int shown = 0;
    if (m_mode == 32 && selected >= 1) {
        measureTapeLength(x, y, true);
    } else if (m_mode == 64 && selected >= 1) {
        measureFaceParameter(x, y, true);
    } else if (selected == 1) {
        measureSingleEntity(x, y, ms.m_selected.getValue(0), true);
        shown = 1;
    } else if (selected == 2) {
        measureSelectedEntities(x, y, true);
    } else {
        previewPoints(x, y, true);
    }
    if (!hoverPicks())
        return CONSUMED;
    return hover(x, y, shown);
}

bool SmartMeasureManipulator::hoverPicks() const
{
    const Tables t(m_document);
    if (!t.measure)
        return false;
    const SCMeasure& ms = *t.measure;
    const bool hoverPick = (ms.m_selected.size() < 2 && ms.m_pickedPoints.size() < 3) || m_mode == 32 || m_mode == 64;
    if (!hoverPick)
        return false;
    // A stored measurement being re-measured keeps the pointer for itself.
    return ms.m_selected.empty() || kindOf(ms.m_selected.getValue(0)) != MEASURE_PICK_OVERLAY ||
           !MeasureUtils::isMeasureRTPresent(t.measure, static_cast<unsigned>(ms.m_selected.getValue(0).second));
}

FrameStatus SmartMeasureManipulator::hover(int x, int y, int shown)
{
    const Tables t(m_document);
    SCMeasure& ms = *t.measure;
    m_hoverX = x;
    m_hoverY = y;
    if (t.renderer) {
        if (!t.scene2d && t.rt) {
            PickChainSwap swap(*t.rt, m_meshPickVisibility, m_polylinePickVisibility, m_textPickVisibility);
            PickingHelper::pick(t.renderer->pickCanvas, m_highlightFilter, nullptr, 0, x, y, ms.pickSize);
        } else {
            PickingHelper::pick(t.renderer->pickCanvas, m_highlightFilter, nullptr, 0, x, y, ms.pickSize);
        }
    }
    const FilterResult& result = m_highlightFilter->get();
    ms.highlighted.clear();
    ms.tmpRenderers[TMP_POINT].reset();

    Entity pair;
    if (!getFilteredEntity(result, m_filter, pair)) {
        const bvxsg::BBox box = getRootBounds();
        if (!box.valid)
            return static_cast<FrameStatus>(shown);
        V3 centre;
        float radius = 0.0f;
        bvxsgutils::BBoxUtils::getSphere(box, centre, radius);
        bvxmath::Ray ray(V3(), V3(0, 0, -1));
        V3 q;
        float s = 0.0f;
        if (viewRay(t.renderer, x, y, ray) &&
            bvxmath::RayUtils::intersection(ray, bvxmath::PlaneUtils::create(centre, V3(0, 0, 1)), q, s) && finite(q)) {
            ms.pointerPoint = q;
            return ms.m_selected.empty() ? static_cast<FrameStatus>(shown) : CONSUMED;
        }
        return static_cast<FrameStatus>(shown);
    }

    const int kind = kindOf(pair);
    if (kind == MEASURE_PICK_EDGE) {
        V3 q;
        if ((m_filter & 1) && !t.scene2d && getPointOnEdge(x, y, pair, q)) {
            pair.first = static_cast<bvxsg::EntityType>(MEASURE_PICK_POINT);
            ms.highlighted.insert(pair);
            ms.pointerPoint = q;
            if (m_rendererFactory)
                ms.tmpRenderers[TMP_POINT] = m_rendererFactory->createVertexRenderer(q);
            return CONSUMED;
        }
        if (m_filter & (2 | 4)) {
            if (t.scene2d) {
                ms.highlighted.insert(pair);
            } else {
                ms.clearEdgeCircleData();
                WorldEdge e;
                if (resolveEdge(t, pair.second, e)) {
                    ms.highlighted.insert(pair);
                    if (e.kind == bvxsg::Edge::KIND_CIRCLE && m_rendererFactory) {
                        auto poly = std::make_shared<bvxsg::Polyline>();
                        getEdgeCircleDisplay(*e.record, poly);
                        auto renderer = m_rendererFactory->createPolylineRenderer(poly);
                        int key = pair.second;
                        ms.addEdgeCircleData(renderer, key);
                    }
                }
            }
        }
        return CONSUMED;
    }
    if (kind == MEASURE_PICK_FACE) {
        const int f = t.rt ? intAt(t.rt->mesh.rowKeys3, pair.second) : -1;
        if (f == -1 || !t.topo)
            return CONSUMED;
        if (m_mode == 32) {
            // The pointer a few pixels inside a face beside one of its edges means that edge.
            const int near = boundaryRowNear(t, f, x, y, static_cast<float>(std::max(ms.pickSize, 1)));
            if (near != -1) {
                ms.highlighted.insert(entity(MEASURE_PICK_EDGE, near));
                return CONSUMED;
            }
            // Further inside, the face stands for its boundary: the first row of each of its
            // edges at or after the first row of the face's node.
            if (!inside(t.topo->faceNodes, f) || t.topo->faceNodes.getValue(f).empty() || !inside(t.topo->faceEdges, f))
                return CONSUMED;
            const int node = t.topo->faceNodes.getValue(f).front();
            const auto& rows = t.rt->polyline;
            int start = -1;
            for (int r = 0; r < rows.rowKeys1.size(); ++r) {
                if (rows.rowKeys1.getValue(r) == node) {
                    start = r;
                    break;
                }
            }
            if (start == -1)
                return CONSUMED;
            const auto& edges = t.topo->faceEdges.getValue(f);
            std::unordered_map<int, int> firstRow;
            for (int e : edges)
                firstRow.emplace(e, -1);
            std::size_t open = firstRow.size();
            for (int r = start; r < rows.rowKeys3.size() && open > 0; ++r) {
                auto it = firstRow.find(rows.rowKeys3.getValue(r));
                if (it != firstRow.end() && it->second == -1) {
                    it->second = r;
                    --open;
                }
            }
            for (int e : edges) {
                const int row = firstRow[e];
                if (row != -1)
                    ms.highlighted.insert(entity(MEASURE_PICK_EDGE, row));
            }
        } else if ((inside(t.topo->faces, f) && t.topo->faces.getValue(f).planar) || m_mode == 64) {
            ms.highlighted.insert(pair);
        }
        return CONSUMED;
    }
    if (kind == MEASURE_PICK_OVERLAY) {
        const bool profile = t.clipping && t.clipping->firstProfileName != -1 &&
                             t.clipping->firstProfileName <= pair.second;
        if (profile && m_filter == 1) {
            V3 q;
            if (getPointOnProfileEdge(x, y, pair, q)) {
                ms.highlighted.insert(pair);
                ms.pointerPoint = q;
                if (m_rendererFactory)
                    ms.tmpRenderers[TMP_POINT] = m_rendererFactory->createVertexRenderer(q);
            }
        } else {
            ms.highlighted.insert(pair);
        }
        return CONSUMED;
    }
    return CONSUMED;
}

FrameStatus SmartMeasureManipulator::mouseButtonUp(FrameStatus status, unsigned int keyFlags, MouseButton button,
                                                   int x, int y)
{
    const FrameStatus s = IManipulator::mouseButtonUp(status, keyFlags, button, x, y);
    if (s == CONSUMED)
        return CONSUMED;
    const Tables t(m_document);
    FrameStatus result = s;
    const bool click = button == BUTTON_LEFT && !m_moved && m_filter != 0;
    const bool idle = m_mode == 0 && (!t.measure || t.measure->m_selected.empty());
    if (click && !idle && t.measure) {
        SCMeasure& ms = *t.measure;
        ms.value = 0.0f;
        const int selected = ms.m_selected.size();
        auto close = [&]() {
            ms.m_selected.clear();
            ms.highlighted.clear();
            ms.tmpReset();
            resetPoints();
            result = CONSUMED;
        };
        const bool listBoxes = t.res && !t.res->boxes.empty();
        // A tap, or a click that no motion led to, has had no hover pick where it lands: the
        // pick runs now, so that the click takes the edge, point or face under it.
        if (ms.highlighted.empty() && (x != m_hoverX || y != m_hoverY) && hoverPicks() &&
            (t.scene2d || (t.rt && t.topo)))
            hover(x, y, 0);
        if (!ms.highlighted.empty()) {
            if (m_mode == 32 && ms.highlighted.size() > 1) {
                for (const Entity& e : ms.highlighted)
                    ms.m_selected.insert(e);
                ms.highlighted.clear();
                result = CONSUMED;
            } else {
                Entity pair = ms.highlighted.getValue(0);
                V3 p;
                Plane plane;
                if (t.scene2d && kindOf(pair) != MEASURE_PICK_OVERLAY) {
                    if (const std::vector<V3>* pts = curvePoints(t, pair.second))
                        p = pts->front();
                } else {
                    MeasureUtils::getAnnoPlane(x, y, t.scene, t.res, t.rt, t.topo, t.renderer, pair, p, plane);
                }
                if (ms.m_selected.empty())
                    m_anchorPoint = p;
                V3 q;
                if (kindOf(pair) == MEASURE_PICK_POINT && getPointOnEdge(x, y, pair, q))
                    ms.m_pickedPoints.push_back(q);
                if (kindOf(pair) == MEASURE_PICK_OVERLAY && m_filter == 1 && t.clipping &&
                    t.clipping->firstProfileName != -1 && t.clipping->firstProfileName <= pair.second &&
                    getPointOnProfileEdge(x, y, pair, q))
                    ms.m_pickedPoints.push_back(q);
                ms.m_selected.insert(pair);
                ms.highlighted.clear();
                result = CONSUMED;
            }
        } else if (m_mode == 32 && selected >= 1) {
            measureTapeLength(x, y, false);
            close();
        } else if (m_mode == 64 && selected >= 1) {
            if (t.analytics)
                t.analytics->addEvent(L"area");
            measureFaceParameter(x, y, false);
            close();
        } else if (selected == 1) {
            measureSingleEntity(x, y, ms.m_selected.getValue(0), false);
            close();
        } else if (selected == 2) {
            ms.tmpReset();
            measureSelectedEntities(x, y, false);
            ms.m_selected.clear();
            ms.anglePoints.clear();
            resetPoints();
            result = CONSUMED;
        } else {
            const std::size_t n = ms.m_pickedPoints.size();
            V3 w, normal;
            if (n == 1) {
                if (listBoxes && getPointInWorld(x, y, w, normal)) {
                    ms.m_selected.clear();
                    ms.highlighted.clear();
                    ms.tmpReset();
                    ms.m_pickedPoints.push_back(w);
                } else {
                    ms.tmpRenderers[TMP_POINT].reset();
                    const V3 p0 = ms.m_pickedPoints[0];
                    ms.anglePoints = {p0};
                    ms.plane = makePlane(p0, viewDirection(t.renderer, x, y), V3(0, 0, 1));
                    auto r = std::make_shared<MeasureRT>(MeasureRT::MT_LOCATION, static_cast<SaveMode>(ms.m_saveMode));
                    r->points.push_back(p0);
                    LocationMeasure(m_rendererFactory, m_document, m_updater, m_font, r).measure(x, y, false);
                    ms.m_selected.clear();
                    resetPoints();
                }
                result = CONSUMED;
            } else if (n == 2) {
                ms.tmpReset();
                measureP2P(x, y, false);
                ms.m_selected.clear();
                ms.anglePoints.clear();
                resetPoints();
                result = CONSUMED;
            } else if (n == 3) {
                ms.tmpRenderers[TMP_POINT].reset();
                ms.anglePoints = {ms.m_pickedPoints[0], ms.m_pickedPoints[1], ms.m_pickedPoints[2]};
                auto r = newResult(t, MeasureRT::MT_ANGULAR);
                AngularMeasure(m_rendererFactory, m_document, m_updater, m_font, r).measure(x, y, false);
                ms.m_selected.clear();
                resetPoints();
                result = CONSUMED;
            } else {
                result = NOT_CONSUMED;
                if (listBoxes) {
                    ms.m_selected.clear();
                    ms.highlighted.clear();
                    ms.tmpReset();
                    if (getPointInWorld(x, y, w, normal)) {
                        ms.m_pickedPoints.push_back(w);
                        result = CONSUMED;
                    }
                }
            }
        }
        if (m_mode != 0)
            result = CONSUMED;
        if (t.renderer && t.renderer->pickCanvas)
            t.renderer->pickCanvas->Invalidate();
    }
    setPressedButton(-1);
    m_moved = false;
    return result;
}

} // namespace bvxgl
