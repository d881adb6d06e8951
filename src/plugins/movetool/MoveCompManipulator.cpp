#include "MoveCompManipulator.h"

#include "SCMoveComp.h"
#include "SceneUpdators.h"
#include "TriadPlacement.h"

#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "datatools/PairVisibility.h"
#include "datatools/SelectionUtils.h"
#include "framework/IFrame.h"
#include "framework/IUpdater.h"
#include "framework/ui/Hint.h"
#include "math/MatrixUtils.h"
#include "math/PlaneUtils.h"
#include "math/Ray.h"
#include "math/RayUtils.h"
#include "math/TupleUtils.h"
#include "renderer/manip/InputFlags.h"
#include "renderer/manip/PickChainSwap.h"
#include "renderer/manip/PickingHelper.h"
#include "renderer/manip/ScreenRay.h"
#include "renderer/manip/TriadRenderers.h"
#include "rendermodel/Cursor.h"
#include "rendermodel/FilterResult.h"
#include "rendermodel/ICanvas.h"
#include "rendermodel/IPickCanvas.h"
#include "rendermodel/IRendererFactory.h"
#include "rendermodel/RFactory.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/Settings.h"
#include "rendermodel/Triad.h"
#include "rendertools/PickFilters.h"
#include "triadtools/TriadUtility.h"

#include <cmath>

namespace bvxmc {

namespace {

using bvxgl::FrameStatus;
typedef bvxmath::MatrixUtils MU;
typedef bvxmath::TupleUtils<float, 3> TU;

constexpr int kPickSize = 10;
constexpr unsigned short kGeometryFlags = 63;

template <class T> bool inside(const bvxsg::Container<int, T>& column, int key)
{
    return key >= 0 && key < column.size();
}

} // namespace

MoveCompManipulator::MoveCompManipulator(std::shared_ptr<bvx::IFrame> frame, std::shared_ptr<bvxgl::Cursor> cursors)
    : IManipulator(std::move(cursors)), m_lastPoint(0, 0), m_frame(std::move(frame))
{
    const DocumentPtr d = document();
    m_triadFilter = std::make_shared<bvxgl::TriadFilter>(d);
    m_triadSelector = std::make_shared<bvxgl::TriadSelector>(d);
    m_highlightFilter = std::make_shared<bvxglutils::SmartHighlightFilter>(bvxgl::PICKFLAGS(kGeometryFlags));
    m_rendererFactory = bvxgl::createRendererFactory();
}

MoveCompManipulator::~MoveCompManipulator()
{
    if (const auto renderer = m_triadTable.lock()) {
        if (m_postRenderer)
            renderer->postRenderers.remove(m_postRenderer);
        if (m_preRenderer)
            renderer->preRenderers.remove(m_preRenderer);
    }
}

DocumentPtr MoveCompManipulator::document() const { return m_frame ? m_frame->getDocument() : nullptr; }

bool MoveCompManipulator::triadValid(const DocumentPtr& d) const
{
    const auto triads = schema<bvxgl::SCTriad>(d);
    return triads && triads->triad && triads->triad->validator && triads->triad->validator->isValid();
}

void MoveCompManipulator::invalidatePick(const DocumentPtr& d) const
{
    const auto renderer = schema<bvxgl::SCRenderer>(d);
    if (renderer && renderer->pickCanvas)
        renderer->pickCanvas->Invalidate();
}

void MoveCompManipulator::sendHint(short code) const
{
    if (!m_frame)
        return;
    if (const auto updater = m_frame->getUpdater()) {
        bvxui::Hint hint(code, m_frame);
        updater->update(&hint);
    }
}

bool MoveCompManipulator::isActive() const
{
    const auto move = schema<SCMoveComp>(document());
    return move && move->active;
}

bool MoveCompManipulator::canMove() const { return isMoveAllowed(document()); }

void MoveCompManipulator::init()
{
    IManipulator::init();
    m_moved = false;
    const DocumentPtr d = document();
    if (!d)
        return;
    const auto renderer = schema<bvxgl::SCRenderer>(d);
    if (renderer && renderer->settings)
        m_savedShadow = renderer->settings->shadow;
    const auto pmi = schema<bvxsg::SCPmi>(d);
    const auto rt = schema<bvxsg::SCSceneRT>(d);
    m_highlightFilter->set(rt);
    m_polylineVisibility = std::make_shared<bvxsgutils::PolylinePickVisibility>(pmi, rt);
    m_textVisibility = std::make_shared<bvxsgutils::TextPickVisibility>(pmi, rt);
    m_meshVisibility = std::make_shared<bvxsgutils::MeshPickVisibility>(pmi, rt);
    restoreHomeTransforms(d);
}

void MoveCompManipulator::setActive(bool on)
{
    const DocumentPtr d = document();
    const auto move = schema<SCMoveComp>(d);
    const auto triads = schema<bvxgl::SCTriad>(d);
    const auto renderer = schema<bvxgl::SCRenderer>(d);
    const auto rt = schema<bvxsg::SCSceneRT>(d);
    if (!move)
        return;
    move->active = on;
    if (triads)
        triads->moveFunctor.reset();
    if (!on) {
        move->current = -1;
        if (triads)
            triads->snapping.reset();
    }
    if (renderer && !m_preRenderer) {
        m_preRenderer = std::make_shared<bvxgl::TriadPreRenderer>(d);
        renderer->preRenderers.insert(m_preRenderer);
    }
    if (renderer && !m_postRenderer) {
        m_postRenderer = std::make_shared<bvxgl::TriadPostRenderer>(d);
        renderer->postRenderers.insert(m_postRenderer);
    }
    if (renderer)
        m_triadTable = renderer;
    if (rt && !rt->selection.nodes.empty()) {
        move->current = rt->selection.nodes.getValue(0);
        // From the command: Ctrl counts as not held.
        placeTriad(d, false);
    }
}

FrameStatus MoveCompManipulator::mouseButtonDown(FrameStatus status, unsigned int keyFlags, bvxgl::MouseButton button,
                                                 int x, int y)
{
    IManipulator::mouseButtonDown(status, keyFlags, button, x, y);
    m_moved = false;
    m_lastPoint = bvxmath::Tuple<int, 2>(x, y);
    const DocumentPtr d = document();
    // The button as the base recorded it: none when an earlier manipulator (the section tool's
    // triad) took the press. The triad schema is shared, so outside the move mode a highlighted
    // handle belongs to another tool and its drag functions must stay.
    if (pressedButton() != bvxgl::BUTTON_LEFT || !d || !isActive())
        return status;
    const auto triads = schema<bvxgl::SCTriad>(d);
    if (triadValid(d) && triads->triad->activeHandle != bvxgl::Triad::NO_HANDLE) {
        const auto renderer = schema<bvxgl::SCRenderer>(d);
        if (renderer && renderer->settings)
            m_savedShadow = renderer->settings->shadow;
        createDragFunctors(d, triads, triads->triad->activeHandle);
        return bvxgl::CONSUMED;
    }
    return status;
}

int MoveCompManipulator::pickEdge(const DocumentPtr& d, unsigned int keyFlags, int x, int y, bool hover)
{
    const auto rt = schema<bvxsg::SCSceneRT>(d);
    const auto renderer = schema<bvxgl::SCRenderer>(d);
    if (!rt || !renderer || !renderer->pickCanvas)
        return -1;
    {
        bvxgl::manip::PickChainSwap swap(*rt, hover ? m_meshVisibility : nullptr,
                                         hover ? m_polylineVisibility : nullptr, hover ? m_textVisibility : nullptr);
        bvxgl::PickingHelper::pick(renderer->pickCanvas, m_highlightFilter, nullptr, keyFlags, x, y, kPickSize);
    }
    const auto& rows = m_highlightFilter->get().polylines;
    return rows.empty() ? -1 : rows.front();
}

FrameStatus MoveCompManipulator::mouseMotion(unsigned int keyFlags, int x, int y)
{
    if (IManipulator::mouseMotion(keyFlags, x, y) == bvxgl::CONSUMED)
        return bvxgl::NOT_CONSUMED;
    const DocumentPtr d = document();
    if (!d) {
        m_lastPoint = bvxmath::Tuple<int, 2>(x, y);
        return bvxgl::NOT_CONSUMED;
    }
    m_moved = true;
    FrameStatus result = bvxgl::NOT_CONSUMED;
    const auto move = schema<SCMoveComp>(d);
    const auto rt = schema<bvxsg::SCSceneRT>(d);
    const auto renderer = schema<bvxgl::SCRenderer>(d);
    const auto topo = schema<bvxsg::SCSceneTopo>(d);
    const auto triads = schema<bvxgl::SCTriad>(d);
    if (move && rt && renderer && topo && move->active) {
        const bool hadMarker = triads && triads->snapping.marker;
        if (triads)
            triads->snapping.marker.reset();
        if (pressedButton() == -1) {
            // Both hover picks read the pick image as it is: what it shows changes only with the
            // view, the model and the triad, whose changes mark it for redrawing themselves.
            if (triadValid(d) && renderer->pickCanvas) {
                const unsigned char before = triads->triad->activeHandle;
                bvxgl::PickingHelper::pick(renderer->pickCanvas, m_triadFilter, m_triadSelector, keyFlags, x, y,
                                           kPickSize);
                if (repaintView && triads->triad->activeHandle != before)
                    repaintView();
            }
            const int row = pickEdge(d, keyFlags, x, y, true);
            Vec3 point;
            if (row >= 0 && triads && findSnapPoint(x, y, row, point)) {
                triads->snapping.marker = m_rendererFactory ? m_rendererFactory->createVertexRenderer(point) : nullptr;
                result = bvxgl::CONSUMED;
            } else if (hadMarker && repaintView) {
                repaintView();  // the marker goes; the view repaints by itself only for a 1
            }
        } else if (pressedButton() == bvxgl::BUTTON_LEFT) {
            if (triadValid(d) && triads->triad->markedHandle != bvxgl::Triad::NO_HANDLE && triads->moveFunctor &&
                triads->updateFunctor) {
                if (renderer->settings)
                    renderer->settings->shadow = false;
                Matrix step = MU::createIdentity();
                const bool follows = triads->moveFunctor->execute(m_lastPoint, bvxmath::Tuple<int, 2>(x, y), step);
                bvxgl::Triad& t = *triads->triad;
                if (follows)
                    t.displayFlags |= bvxgl::Triad::MOVED;
                else
                    t.displayFlags &= static_cast<unsigned char>(~bvxgl::Triad::MOVED);
                triads->updateFunctor->update(step);
                sendHint(kComponentMoved);
                invalidatePick(d);
                result = bvxgl::CONSUMED;
            }
        }
    }
    m_lastPoint = bvxmath::Tuple<int, 2>(x, y);
    return result;
}

FrameStatus MoveCompManipulator::mouseButtonUp(FrameStatus status, unsigned int keyFlags, bvxgl::MouseButton button,
                                               int x, int y)
{
    m_clickFlags = keyFlags;
    IManipulator::mouseButtonUp(status, keyFlags, button, x, y);
    if (status == bvxgl::CONSUMED) {
        m_moved = false;
        return bvxgl::CONSUMED;
    }
    FrameStatus result = status;
    const DocumentPtr d = document();
    const auto triads = schema<bvxgl::SCTriad>(d);
    const auto move = schema<SCMoveComp>(d);
    if (button == bvxgl::BUTTON_LEFT && d && m_moved) {
        if (triadValid(d) && triads->triad->markedHandle != bvxgl::Triad::NO_HANDLE) {
            bvxglutils::TriadUtility::destroyFunctors(d);
            invalidatePick(d);
            const auto renderer = schema<bvxgl::SCRenderer>(d);
            if (renderer && renderer->settings)
                renderer->settings->shadow = m_savedShadow;
            result = bvxgl::CONSUMED;
        }
    } else if (move && move->active) {
        auto rt = schema<bvxsg::SCSceneRT>(d);
        const auto renderer = schema<bvxgl::SCRenderer>(d);
        const auto pmi = schema<bvxsg::SCPmi>(d);
        const int row = pickEdge(d, keyFlags, x, y, false);
        Vec3 point;
        if (row < 0 || !rt || !findSnapPoint(x, y, row, point)) {
            if (triads)
                triads->snapping.snapping = false;
        } else {
            if ((keyFlags & bvxgl::KEYFLAG_CONTROL) == 0) {
                bvxsgutils::SelectionUtils::merge(rt);
                rt->selection.clear();
            }
            if (triads) {
                triads->snapping.snapping = true;
                triads->snapping.point = point;
            }
            const int node = inside(rt->polyline.rowKeys1, row) ? rt->polyline.rowKeys1.getValue(row) : -1;
            if (node == -1) {
                move->current = -1;
                if (triads)
                    triads->snapping.reset();
            } else {
                if (rt->selection.nodes.empty())
                    move->current = node;
                auto rowsOf = [](const bvxsg::Hierarchy& h, int key) {
                    return inside(h, key) ? h.getValue(key) : std::vector<int>();
                };
                unsigned char mask;
                if (renderer && renderer->renderMode == bvxgl::WIREFRAME) {
                    rt->selection.nodes.insert(node);
                    for (int r : rowsOf(rt->polyline.nodeRows, node))
                        rt->selection.polylineRows.insert(r);
                    mask = bvxsgutils::SelectionUtils::NODES | bvxsgutils::SelectionUtils::PMIS |
                           bvxsgutils::SelectionUtils::EDGES;
                } else {
                    for (int r : rowsOf(rt->mesh.nodeRows, node))
                        rt->selection.meshRows.insert(r);
                    mask = bvxsgutils::SelectionUtils::NODES | bvxsgutils::SelectionUtils::PMIS;
                }
                bvxsgutils::SelectionUtils::seperate(pmi, rt, mask);
            }
            if (move->current != -1 && !rt->selection.nodes.empty())
                sendHint(9);
            if (triads)
                triads->snapping.marker.reset();
            result = bvxgl::CONSUMED;
        }
    }
    setPressedButton(-1);
    m_moved = false;
    return result;
}

FrameStatus MoveCompManipulator::keyDown(FrameStatus, unsigned int key, unsigned int, unsigned int)
{
    if (key != bvxgl::KEY_ESCAPE)
        return bvxgl::NOT_CONSUMED;
    const DocumentPtr d = document();
    const auto move = schema<SCMoveComp>(d);
    if (!move || !move->active)
        return bvxgl::NOT_CONSUMED;
    move->active = false;
    auto rt = schema<bvxsg::SCSceneRT>(d);
    if (rt && !rt->selection.nodes.empty()) {
        rt->selection.clear();
        bvxsgutils::SelectionUtils::merge(rt);
    }
    if (modeLeft)
        modeLeft(d);
    return bvxgl::CONSUMED;
}

bool MoveCompManipulator::setCursor()
{
    const DocumentPtr d = document();
    if (!isActive() || !cursors())
        return false;
    short id = -1;
    if (triadValid(d)) {
        const unsigned char h = schema<bvxgl::SCTriad>(d)->triad->activeHandle;
        if (h <= 2)
            id = 0;
        else if (h <= 5)
            id = 3;
        else if (h == 6)
            id = 6;
    }
    bvxgl::CursorService::show(cursors()->get(id));
    return true;
}

bool MoveCompManipulator::findSnapPoint(int x, int y, int row, Vec3& point) const
{
    const DocumentPtr d = document();
    const auto renderer = schema<bvxgl::SCRenderer>(d);
    const auto rt = schema<bvxsg::SCSceneRT>(d);
    const auto topo = schema<bvxsg::SCSceneTopo>(d);
    if (!renderer || !rt || !topo || !inside(rt->polyline.rows, row))
        return false;
    // The ray in double precision with a singularity test relative to the camera's scale: a
    // fixed determinant threshold fails on large models.
    bvxmath::Ray ray{Vec3(), Vec3()};
    if (!bvxgl::manip::screenRay(renderer->camera, x, y, ray))
        return false;
    const Vec3 dir = ray.direction();
    const Matrix& W = rt->polyline.rows.getValue(row).first;
    const int edgeKey = inside(rt->polyline.rowKeys3, row) ? rt->polyline.rowKeys3.getValue(row) : -1;
    if (!inside(topo->edges, edgeKey))
        return false;
    const bvxsg::Edge& edge = topo->edges.getValue(edgeKey);
    if (edge.kind == bvxsg::Edge::KIND_CIRCLE) {
        point = MU::transformPoint(W, edge.origin);
        return true;
    }
    if (edge.kind != bvxsg::Edge::KIND_LINE)
        return false;
    const std::vector<int> faces = bvxsg::listOf(topo->edgeFaces, edgeKey).toVector();
    bvxmath::Tuple<float, 4> plane;
    bool found = false;
    if (faces.empty()) {
        plane = bvxmath::PlaneUtils::create(MU::transformPoint(W, edge.origin), MU::transformVector(W, dir));
        found = true;
    } else {
        float best = 0.0f;
        for (int f : faces) {
            if (!inside(topo->faces, f) || !topo->faces.getValue(f).planar)
                continue;
            const bvxsg::Face& face = topo->faces.getValue(f);
            const Vec3 normal = MU::transformVector(W, face.normal);
            const float angle = TU::angle(dir, normal);
            if (!found || angle < best) {
                best = angle;
                plane = bvxmath::PlaneUtils::create(MU::transformPoint(W, face.origin), normal);
                found = true;
            }
        }
    }
    if (!found)
        return false;
    Vec3 hit;
    float t = 0.0f;
    if (!bvxmath::RayUtils::intersection(ray, plane, hit, t))
        return false;
    const Vec3 S = MU::transformPoint(W, edge.origin);
    const Vec3 u = MU::transformVector(W, edge.direction);
    const Vec3 E = TU::add(S, TU::scale(u, edge.extent));
    const Vec3 Mid = TU::add(S, TU::scale(u, 0.5f * edge.extent));
    const float dS = TU::distance(hit, S), dE = TU::distance(hit, E), dM = TU::distance(hit, Mid);
    float least = dE < dS ? dE : dS;
    least = dM < least ? dM : least;
    if (std::fabs(dS - least) < 0.001f)
        point = S;
    else if (std::fabs(dE - least) < 0.001f)
        point = E;
    else
        point = Mid;
    return true;
}

} // namespace bvxmc
