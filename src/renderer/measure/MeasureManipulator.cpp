#include "renderer/measure/MeasureManipulator.h"

#include "framework/SchemaOf.h"
#include "renderer/TempGraphicsRenderer.h"
#include "renderer/manip/HighlightManipulator.h"
#include "renderer/manip/InputFlags.h"
#include "renderer/manip/PickingHelper.h"
#include "renderer/manip/ScreenRay.h"
#include "renderer/measure/MeasureOverlay.h"
#include "renderer/measure/MeasureRenderer.h"

#include "data/PMIRecords.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "data/SCTempGraphics.h"
#include "datatools/BBoxUtils.h"
#include "datatools/MeshUtils.h"
#include "math/MatrixUtils.h"
#include "rendermodel/Cursor.h"
#include "rendermodel/FilterResult.h"
#include "rendermodel/RFactory.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/MarkupUtils.h"
#include "rendertools/MeasureUtils.h"
#include "rendertools/PickFilters.h"

namespace bvxgl {

namespace {

const short MODE_LOCATION = 1;
const short MODE_DISTANCE = 2;
const short CURSOR_LOCATION = 1;
const short CURSOR_DISTANCE = 2;

// The model's surface under one runtime mesh row, hit by the ray.
bool hitRow(const std::shared_ptr<bvxsg::SCScene>& scene, const std::shared_ptr<bvxsg::SCSceneRes>& res,
            const bvxsg::RuntimeRow& row, const bvxmath::Ray& ray, bvxmath::Tuple<float, 3>& point, float& t,
            bvxmath::Tuple<float, 3>& normal)
{
    const int key = row.second;
    if (scene && key >= 0 && key < scene->meshes.size())
        return bvxsgutils::MeshUtils::intersectRay(scene->meshes.getValue(key), row.first, ray, point, t, normal);
    if (res && key >= 0 && key < res->meshPrimitives.size()) {
        const int ib = key < res->meshIndexBuffer.size() ? res->meshIndexBuffer.getValue(key) : -1;
        const int vb = ib >= 0 && ib < res->indexBufferVertices.size() ? res->indexBufferVertices.getValue(ib) : -1;
        if (ib >= 0 && ib < res->indexBuffers.size() && vb >= 0 && vb < res->vertexBuffers.size())
            return bvxsgutils::MeshUtils::intersectRay(res->meshPrimitives.getValue(key), res->indexBuffers.getValue(ib),
                                                       res->vertexBuffers.getValue(vb), row.first, ray, point, t,
                                                       normal);
    }
    return false;
}

} // namespace

MeasureManipulator::MeasureManipulator(std::shared_ptr<bvx::IDocument> document, std::shared_ptr<Cursor> cursors,
                                       std::shared_ptr<bvx::IUpdater> updater)
    : IMeasureManipulator(std::move(document), std::move(cursors), std::move(updater)),
      m_rendererFactory(createRendererFactory()),
      m_meshFilter(std::make_shared<bvxglutils::DefFilter>(PICK_MESHES)),
      m_snapFilter(std::make_shared<bvxglutils::DefFilter>(PICK_VERTICES)),
      m_measureRenderer(std::make_shared<MeasureRenderer>(m_document, m_rendererFactory)), m_firstPoint(0, 0, 0),
      m_firstNormal(0, 0, 0), m_hasFirstPoint(false),
      m_tempRenderer(std::make_shared<TempGraphicsRenderer>(m_document, m_rendererFactory))
{
}

MeasureManipulator::MeasureManipulator(const MeasureManipulator&) = default;
MeasureManipulator& MeasureManipulator::operator=(const MeasureManipulator&) = default;

MeasureManipulator::~MeasureManipulator()
{
    if (const auto renderer = bvx::schema<SCRenderer>(m_document)) {
        renderer->postRenderers.remove(m_measureRenderer);
        renderer->postRenderers.remove(m_tempRenderer);
    }
}

FrameStatus MeasureManipulator::mouseButtonDown(FrameStatus status, unsigned int keyFlags, MouseButton button, int x,
                                                int y)
{
    m_lastX = x;
    m_lastY = y;
    m_moved = false;
    return IManipulator::mouseButtonDown(status, keyFlags, button, x, y) == CONSUMED ? CONSUMED : NOT_CONSUMED;
}

FrameStatus MeasureManipulator::mouseMotion(unsigned int keyFlags, int x, int y)
{
    IManipulator::mouseMotion(keyFlags, x, y);
    m_lastX = x;
    m_lastY = y;
    m_moved = true;
    return NOT_CONSUMED;
}

FrameStatus MeasureManipulator::mouseButtonDblClk(FrameStatus status, unsigned int keyFlags, MouseButton button, int x,
                                                  int y)
{
    return IManipulator::mouseButtonDblClk(status, keyFlags, button, x, y);
}

FrameStatus MeasureManipulator::mouseWheel(unsigned int, int) { return NOT_CONSUMED; }

FrameStatus MeasureManipulator::keyDown(FrameStatus, unsigned int key, unsigned int, unsigned int)
{
    if (key == KEY_ESCAPE)
        init();
    return NOT_CONSUMED;
}

FrameStatus MeasureManipulator::keyUp(FrameStatus, unsigned int, unsigned int, unsigned int) { return NOT_CONSUMED; }

void MeasureManipulator::setFilter(const short& filter) { m_filter = filter; }

bool MeasureManipulator::setCursor()
{
    if (!cursors() || m_mode == 0)
        return false;
    short id = 0;
    if (m_mode & MODE_DISTANCE)
        id = CURSOR_DISTANCE;
    else if (m_mode & MODE_LOCATION)
        id = CURSOR_LOCATION;
    else
        return false;
    const CursorHandle icon = cursors()->get(id);
    return icon && CursorService::show(icon);
}

void MeasureManipulator::setMode(const short& mode)
{
    m_mode = mode;
    const auto renderer = bvx::schema<SCRenderer>(m_document);
    if (!renderer)
        return;
    if (mode & (MODE_LOCATION | MODE_DISTANCE)) {
        if (!renderer->postRenderers.contains(m_measureRenderer))
            renderer->postRenderers.insert(m_measureRenderer);
        setMeasureFilter(true);
        if (mode == MODE_DISTANCE && !renderer->postRenderers.contains(m_tempRenderer))
            renderer->postRenderers.insert(m_tempRenderer);
    } else {
        setMeasureFilter(false);
        renderer->postRenderers.remove(m_tempRenderer);
    }
}

void MeasureManipulator::setMeasureFilter(bool on)
{
    const auto renderer = bvx::schema<SCRenderer>(m_document);
    if (!renderer)
        return;
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    for (const auto& manipulator : renderer->manipulators) {
        const auto highlight = std::dynamic_pointer_cast<HighlightManipulator>(manipulator);
        if (!highlight)
            continue;
        highlight->setActive(on);
        m_snapFilter = std::make_shared<bvxglutils::HighlightFilter>(rt, PICK_VERTICES);
        highlight->customize(m_snapFilter, std::shared_ptr<ISelector>());
        return;
    }
}

void MeasureManipulator::reset()
{
    setPressedButton(-1);
    m_lastX = m_lastY = 0;
    m_hasFirstPoint = false;
    m_firstPoint = Vec3(0, 0, 0);
    m_firstNormal = Vec3(0, 0, 0);
    if (m_measureRenderer)
        m_measureRenderer->set(std::shared_ptr<bvxsg::Measure>());
    m_moved = false;
    if (const auto graphics = bvx::schema<bvxsg::SCTempGraphics>(m_document))
        graphics->points.clear();
}

void MeasureManipulator::init()
{
    IMeasureManipulator::init();
    setMeasureFilter(false);
    if (const auto renderer = bvx::schema<SCRenderer>(m_document))
        renderer->postRenderers.remove(m_tempRenderer);
    reset();
}

void MeasureManipulator::clearAll()
{
    if (const auto graphics = bvx::schema<bvxsg::SCTempGraphics>(m_document))
        graphics->measures.clear();
    init();
}

bool MeasureManipulator::getPointInWorld(int x, int y, Vec3& point, Vec3& normal) const
{
    const auto scene = bvx::schema<bvxsg::SCScene>(m_document);
    const auto res = bvx::schema<bvxsg::SCSceneRes>(m_document);
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    const auto renderer = bvx::schema<SCRenderer>(m_document);
    if (!rt || !renderer || !renderer->camera)
        return false;
    // The ray through the pixel from the camera's own viewport, in double precision: a fixed
    // determinant threshold declares the matrices of large models singular.
    bvxmath::Ray ray(Vec3(), Vec3(0.0f, 0.0f, -1.0f));
    if (!manip::screenRay(renderer->camera, x, y, ray))
        return false;
    PickingHelper::pick(renderer->pickCanvas, m_meshFilter, std::shared_ptr<ISelector>(), 0, x, y, 2);
    bool found = false;
    float best = 0.0f;
    for (const int key : m_meshFilter->get().meshes) {
        if (key < 0 || key >= rt->mesh.rows.size())
            continue;
        Vec3 hit, hitNormal;
        float t = 0.0f;
        if (hitRow(scene, res, rt->mesh.rows.getValue(key), ray, hit, t, hitNormal) && (!found || t < best)) {
            found = true;
            best = t;
            point = hit;
            normal = hitNormal;
        }
    }
    return found;
}

bool MeasureManipulator::snappedVertex(Vec3& point) const
{
    if (!m_snapFilter || m_snapFilter->get().vertices.empty())
        return false;
    const auto scene = bvx::schema<bvxsg::SCScene>(m_document);
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    const int key = m_snapFilter->get().vertices.front();
    if (!scene || !rt || key < 0 || key >= rt->vertex.rows.size())
        return false;
    const bvxsg::RuntimeRow& row = rt->vertex.rows.getValue(key);
    if (row.second < 0 || row.second >= scene->points.size())
        return false;
    point = bvxmath::MatrixUtils::transformPoint(row.first, scene->points.getValue(row.second));
    return true;
}

FrameStatus MeasureManipulator::measureAt(FrameStatus status, int x, int y)
{
    const auto scene = bvx::schema<bvxsg::SCScene>(m_document);
    const auto res = bvx::schema<bvxsg::SCSceneRes>(m_document);
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(m_document);
    const auto info = bvx::schema<bvxsg::SCInfo>(m_document);
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    const auto graphics = bvx::schema<bvxsg::SCTempGraphics>(m_document);
    if (!info || !graphics)
        return status;
    const bvxsg::SCInfo::UNITS units = info->units;
    Vec3 centre(0, 0, 0);
    float radius = 0.0f;
    bvxsgutils::BBoxUtils::getSphere(bvxglutils::MeasureUtils::getRootBounds(scene, res, info, topo, pmi, rt), centre,
                                     radius);

    Vec3 point(0, 0, 0), normal(0, 0, 0);
    bool found = getPointInWorld(x, y, point, normal);
    if (snappedVertex(point))
        found = true;  // the normal stays that of the surface hit, if any
    if (!found)
        return status;

    if (m_mode & MODE_DISTANCE) {
        if (!m_hasFirstPoint) {
            m_firstPoint = point;
            m_firstNormal = normal;
            m_hasFirstPoint = true;
            graphics->points.push_back(point);
            return CONSUMED;
        }
        graphics->measures.push_back(bvxglutils::MarkupUtils::createMeasureLineMarkup(
            m_firstPoint, point, m_firstNormal, normal, radius, centre, units));
    } else {
        graphics->measures.push_back(
            bvxglutils::MarkupUtils::createMeasurePointMarkup(point, normal, radius, centre, units));
    }
    reset();
    return CONSUMED;
}

FrameStatus MeasureManipulator::mouseButtonUp(FrameStatus status, unsigned int keyFlags, MouseButton button, int x,
                                              int y)
{
    FrameStatus r = IManipulator::mouseButtonUp(status, keyFlags, button, x, y);
    if (r == CONSUMED)
        return CONSUMED;
    if (button == BUTTON_LEFT && !m_moved && m_filter != 0 && m_mode != 0) {
        // A document without model nodes has nothing to measure.
        const auto topo = bvx::schema<bvxsg::SCSceneTopo>(m_document);
        if (!topo || topo->nodes.empty())
            return r;
        r = measureAt(r, x, y);
    }
    setPressedButton(-1);
    m_moved = false;
    return r;
}

} // namespace bvxgl
