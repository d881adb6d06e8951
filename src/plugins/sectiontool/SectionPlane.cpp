#include "SectionPlane.h"

#include "FaceSelector.h"
#include "MultiClipRenderers.h"
#include "SectionTriad.h"
#include "framework/SchemaOf.h"

#include "data/IClipProfiler.h"
#include "data/Mesh.h"
#include "data/PMI.h"
#include "data/PMIRecords.h"
#include "data/Polyline.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/IndexInfo.h"
#include "data/VertexInfo.h"
#include "datatools/BBoxUtils.h"
#include "datatools/MeshUtils.h"
#include "datatools/PairVisibility.h"
#include "datatools/SelectionUtils.h"
#include "framework/IApplication.h"
#include "framework/SCApplication.h"
#include "math/MatrixUtils.h"
#include "math/PlaneUtils.h"
#include "renderer/manip/SelectManipulator.h"
#include "rendermodel/IRendererFactory.h"
#include "rendermodel/RFactory.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/Triad.h"
#include "rendertools/ClipplaneUtils.h"
#include "rendertools/SelectionFilters.h"
#include "triadtools/TriadUtility.h"

#include <algorithm>

namespace bvxsection {

namespace {

using bvxgl::SCClipping;
using bvxmath::MatrixUtils;
using bvxmath::PlaneUtils;

constexpr int kReferencePlanePmi = 15;

Vec3 standardNormal(int type)
{
    switch (type) {
    case TYPE_XY: return Vec3(0.0f, 0.0f, -1.0f);
    case TYPE_YZ: return Vec3(-1.0f, 0.0f, 0.0f);
    case TYPE_ZX: return Vec3(0.0f, -1.0f, 0.0f);
    default: return Vec3(0.0f, 0.0f, 0.0f);
    }
}

std::shared_ptr<bvxsg::Section> newSection(const wchar_t* name, const Vec3& point, const Vec3& normal)
{
    auto section = std::make_shared<bvxsg::Section>();
    section->setName(name ? name : L"");
    section->pmiValue = -1;
    section->planePoint = point;
    section->planeNormal = normal;
    section->sectionFlag1 = 0;
    section->sectionFlag2 = 0;
    return section;
}

template <class List>
void eraseAt(List& list, int index)
{
    if (index >= 0 && index < static_cast<int>(list.size()))
        list.erase(list.begin() + index);
}

} // namespace

std::shared_ptr<bvxgl::SelectManipulator> findSelectManipulator(const DocumentPtr& document)
{
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(document);
    if (!renderer)
        return nullptr;
    for (const auto& m : renderer->manipulators)
        if (auto select = std::dynamic_pointer_cast<bvxgl::SelectManipulator>(m))
            return select;
    return nullptr;
}

SectionPlane::SectionPlane(DocumentPtr document)
    : m_rendererFactory(bvxgl::createRendererFactory()), m_document(std::move(document))
{
}

SectionPlane::~SectionPlane()
{
    if (const auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document)) {
        if (m_postRenderer)
            renderer->postRenderers.remove(m_postRenderer);
        if (m_preRenderer)
            renderer->preRenderers.remove(m_preRenderer);
    }
}

void SectionPlane::init()
{
    if (!m_preRenderer)
        m_preRenderer = std::make_shared<MultiPreClipRenderer>(m_document);
    if (!m_postRenderer)
        m_postRenderer = std::make_shared<MultiPostClipRenderer>(m_document);
    if (const auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document)) {
        if (!renderer->preRenderers.contains(m_preRenderer))
            renderer->preRenderers.insert(m_preRenderer);
        if (!renderer->postRenderers.contains(m_postRenderer))
            renderer->postRenderers.insert(m_postRenderer);
    }
    releaseSavedSelection();
    m_modelBox = bvxsg::BBox();
    m_profileCreator = std::make_shared<bvxsgutils::ClipProfileCreator>(
        bvx::schema<bvxsg::SCPmi>(m_document), bvx::schema<bvxsg::SCSceneRT>(m_document));
}

void SectionPlane::releasePickTools()
{
    m_highlightFilter.reset();
    m_faceSelector.reset();
}

void SectionPlane::releaseSavedSelection()
{
    m_savedFilter.reset();
    m_savedSelector.reset();
}

void SectionPlane::giveSelectionBack()
{
    if (!hasSavedSelection())
        return;
    if (const auto select = findSelectManipulator(m_document))
        select->customize(m_savedFilter, m_savedSelector);
}

void SectionPlane::saveSelection()
{
    if (const auto select = findSelectManipulator(m_document)) {
        m_savedFilter = select->getCurrFilter();
        m_savedSelector = select->getCurrSelector();
    }
}

bvxsg::BBox SectionPlane::getModelBox() const
{
    const bvxsg::BBox box = bvxglutils::TriadUtility::getRootBounds(m_document);
    return box.valid ? box : m_modelBox;
}

Vec3 SectionPlane::boxCentre(const bvxsg::BBox& box) const
{
    const auto info = bvx::schema<bvxsg::SCInfo>(m_document);
    Vec3 centre;
    if (!getNodeSphereCentre(m_document, box, info ? info->rootNode : 0, centre)) {
        float radius = 0.0f;
        bvxsgutils::BBoxUtils::getSphere(box, centre, radius);
    }
    return centre;
}

void SectionPlane::addPlane(int type, const wchar_t* name, const std::shared_ptr<bvxsg::Section>& section)
{
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(m_document);
    auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);
    const auto clipping = bvx::schema<SCClipping>(m_document);
    const bvxsg::BBox box = getModelBox();
    if (!clipping || !rt || !box.valid)
        return;
    if (type >= TYPE_XY && type <= TYPE_ZX) {
        addStandardPlane(type, name, box);
    } else if (type == TYPE_CUSTOM) {
        if (section)
            addSectionPlane(type, box, section);
        else if (topo && topo->faces.size() > 0 && clipping->planes.size() < size_t(kMaxPlanes))
            addFacePlane(type, name, box);
    }
    rt->selection.clear();
    if (topo)
        bvxsgutils::SelectionUtils::seperate(topo->nodeTree, pmi, rt, bvxsgutils::SelectionUtils::NODES, false);
}

Plane SectionPlane::createStandardPlane(const bvxsg::BBox& box, int type, std::shared_ptr<bvxsg::Mesh> mesh,
                                        std::shared_ptr<bvxsg::Polyline> polyline) const
{
    if (type == -1)
        return Plane(0.0f, 0.0f, 0.0f, 0.0f);
    return bvxglutils::ClipplaneUtils::createClipPlane(box, standardNormal(type), mesh, polyline);
}

void SectionPlane::addStandardPlane(int type, const wchar_t* name, const bvxsg::BBox& box)
{
    const auto clipping = bvx::schema<SCClipping>(m_document);
    if (!clipping)
        return;
    auto& types = clipping->planeTypes;
    if (std::find(types.begin(), types.end(), type) != types.end()) {
        if (!clipping->clippingOn) {
            resetClipping(false);  // the hidden planes come back
        } else {
            for (int i = static_cast<int>(std::min(types.size(), clipping->planes.size())) - 1; i >= 0; --i)
                if (types[size_t(i)] == type)
                    removePlane(i);
        }
        return;
    }
    if (types.size() > clipping->planes.size()) {
        const auto pending = std::find(types.begin(), types.end(), int(TYPE_CUSTOM));
        if (pending != types.end())
            types.erase(pending);  // an unfinished custom pick
    }
    if (clipping->planes.size() >= size_t(kMaxPlanes))
        return;
    resetClipping(false);
    auto mesh = std::make_shared<bvxsg::Mesh>();
    auto polyline = std::make_shared<bvxsg::Polyline>();
    const Plane equation = createStandardPlane(box, type, mesh, polyline);
    const auto section = newSection(name, PlaneUtils::getPointOnPlane(equation), normalOf(equation));
    storePlane(type, section, equation, MatrixUtils::createIdentity(), boxCentre(box),
               m_rendererFactory->createMeshRenderer(mesh), m_rendererFactory->createPolylineRenderer(polyline));
    m_preRenderer->setFilter(std::make_shared<bvxsgutils::MeshPairVisibility>(
        bvx::schema<bvxsg::SCPmi>(m_document), bvx::schema<bvxsg::SCSceneRT>(m_document)));
    if (hasSavedSelection()) {
        giveSelectionBack();
        releaseSavedSelection();
        releasePickTools();
        m_facePicking = false;
        setPickMode(false, false);
    }
    showOutline(clipping->profile);
    if (!clipping->planes.empty()) {
        resetSectionTriad(m_document);
        setTriadAxis(m_document);
        storeTriadMatrices(m_document, clipping->activePlane, false);
    }
}

void SectionPlane::storePlane(int type, const std::shared_ptr<bvxsg::Section>& section, const Plane& equation,
                              const Matrix& transform, const Vec3& triadOrigin, std::shared_ptr<bvxgl::IRenderer> quad,
                              std::shared_ptr<bvxgl::IRenderer> border)
{
    const auto clipping = bvx::schema<SCClipping>(m_document);
    if (!clipping)
        return;
    SCClipping& c = *clipping;
    if (c.planeTypes.size() == c.planes.size())
        c.planeTypes.push_back(type);
    c.planeObjects.push_back(section);
    c.planes.push_back(equation);
    c.planePoints.push_back(PlaneUtils::getPointOnPlane(equation));
    c.planeMatrices.push_back(transform);
    c.values.push_back(triadOrigin);
    c.planeRenderers.push_back(std::move(quad));
    c.outlineRenderers.push_back(std::move(border));
    // The handle matrices' entry, filled when the triad is placed on the plane.
    c.triadPlacements.emplace_back();
    c.activePlane = static_cast<int>(c.planes.size()) - 1;
    c.planeAxes.push_back({Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)});
}

void SectionPlane::removePlane(int index)
{
    const auto clipping = bvx::schema<SCClipping>(m_document);
    if (!clipping || index < 0 || index >= static_cast<int>(clipping->planes.size()))
        return;
    SCClipping& c = *clipping;
    eraseAt(c.planeRenderers, index);
    eraseAt(c.planeObjects, index);
    eraseAt(c.planes, index);
    eraseAt(c.planeMatrices, index);
    eraseAt(c.planePoints, index);
    eraseAt(c.planeTypes, index);
    eraseAt(c.values, index);
    eraseAt(c.outlineRenderers, index);
    eraseAt(c.triadPlacements, index);
    eraseAt(c.planeAxes, index);
    if (const auto application = bvx::schema<bvx::SCApplication>(m_document))
        if (application->application)
            application->application->setStatusText(L"");
    const auto triads = bvx::schema<bvxgl::SCTriad>(m_document);
    if (c.planes.empty()) {
        if (triads && triads->triad) {
            triads->triad->markedHandle = bvxgl::Triad::NO_HANDLE;
            triads->triad->displayFlags &= static_cast<unsigned char>(~bvxgl::Triad::SHOWN);
        }
        c.activePlane = -1;
    } else {
        c.activePlane = static_cast<int>(c.planes.size()) - 1;
        if (triads && triads->triad) {
            triads->triad->position = c.values[size_t(c.activePlane)];
            if (size_t(c.activePlane) < c.planeTypes.size())
                triads->triad->restrictedAxis = planeTypeToAxis(c.planeTypes[size_t(c.activePlane)]);
        }
        restoreTriadMatrices(m_document);
    }
    showOutline(c.profile);
}

void SectionPlane::resetClipping(bool clear)
{
    const auto clipping = bvx::schema<SCClipping>(m_document);
    if (!clipping)
        return;
    if (clear)
        clipping->cleanup();
    else
        clipping->clippingOn = true;
}

void SectionPlane::showOutline(bool show)
{
    const bool scene = bvx::schema<bvxsg::SCScene>(m_document) ||
                       bvx::schema<bvxsg::SCSceneRes>(m_document);
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document);
    const auto clipping = bvx::schema<SCClipping>(m_document);
    if (!scene || !rt || !renderer || !clipping || clipping->planes.empty())
        return;
    if (show && m_profileCreator && clipping->profiler)
        clipping->profiler->create(m_profileCreator);
    else
        bvxglutils::ClipplaneUtils::clearProfileData(clipping);
    clipping->profile = show;
}

void SectionPlane::rebuildPlanes()
{
    const auto clipping = bvx::schema<SCClipping>(m_document);
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    const bvxsg::BBox box = getModelBox();
    if (!clipping || !rt || !box.valid)
        return;
    SCClipping& c = *clipping;
    // One pass per plane (the type list may hold a pending custom entry more).
    const size_t n = c.planes.size();
    std::vector<Vec3> origins = c.values;
    origins.resize(n);
    c.planeRenderers.clear();
    c.outlineRenderers.clear();
    c.values.clear();
    for (size_t i = 0; i < n; ++i) {
        const int type = i < c.planeTypes.size() ? c.planeTypes[i] : int(TYPE_CUSTOM);
        Vec3 normal = normalOf(c.planes[i]), u(1, 0, 0), v(0, 1, 0);
        getPlaneAxes(c, planeTypeToAxis(type), int(i), normal, u, v);
        normal = normalOf(c.planes[i]);
        auto mesh = std::make_shared<bvxsg::Mesh>();
        auto polyline = std::make_shared<bvxsg::Polyline>();
        Vec3 point;
        const Matrix& m = i < c.planeMatrices.size() ? c.planeMatrices[i] : MatrixUtils::createIdentity();
        bvxglutils::ClipplaneUtils::updateClipPlane(box, m, origins[i], normal, v, u, mesh, polyline, point);
        c.planeRenderers.push_back(m_rendererFactory->createMeshRenderer(mesh));
        c.outlineRenderers.push_back(m_rendererFactory->createPolylineRenderer(polyline));
        c.values.push_back(MatrixUtils::transformPoint(m, point));
    }
    updateTriad(box);
    showOutline(c.profile);
}

void SectionPlane::updateTriad(const bvxsg::BBox& box)
{
    const auto clipping = bvx::schema<SCClipping>(m_document);
    if (!clipping || !activeIndexValid(*clipping))
        return;
    Vec3 centre;
    float radius = 1.0f;
    bvxsgutils::BBoxUtils::getSphere(box, centre, radius);
    rebuildSectionTriad(m_document, radius);
    if (const auto triads = bvx::schema<bvxgl::SCTriad>(m_document))
        if (triads->triad && size_t(clipping->activePlane) < clipping->values.size())
            triads->triad->position = clipping->values[size_t(clipping->activePlane)];
    restoreTriadMatrices(m_document);
}

void SectionPlane::updateTriad()
{
    const bvxsg::BBox box = getModelBox();
    if (box.valid)
        updateTriad(box);
}

// --- custom planes ----------------------------------------------------------------------------

Plane SectionPlane::placeCustomPlane(const bvxsg::BBox& box, const Vec3& point, const Vec3& normal, Matrix& transform,
                                     std::shared_ptr<bvxgl::IRenderer>& quad, std::shared_ptr<bvxgl::IRenderer>& border,
                                     bool normalise) const
{
    const Vec3 n = normalise ? normalised(normal) : normal;
    auto mesh = std::make_shared<bvxsg::Mesh>();
    auto polyline = std::make_shared<bvxsg::Polyline>();
    Plane e = bvxglutils::ClipplaneUtils::createClipPlane(box, n, mesh, polyline);
    transform = MatrixUtils::createTranslation(point - PlaneUtils::project(point, e));
    e = MatrixUtils::transformPlane(transform, e);
    quad = m_rendererFactory->createMeshRenderer(mesh);
    border = m_rendererFactory->createPolylineRenderer(polyline);
    return e;
}

void SectionPlane::afterCustomPlane(bool outlined)
{
    m_preRenderer->setFilter(std::make_shared<bvxsgutils::MeshPairVisibility>(
        bvx::schema<bvxsg::SCPmi>(m_document), bvx::schema<bvxsg::SCSceneRT>(m_document)));
    showOutline(outlined);
}

void SectionPlane::addFacePlane(int type, const wchar_t* name, const bvxsg::BBox& box)
{
    auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    const auto clipping = bvx::schema<SCClipping>(m_document);
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(m_document);
    if (!rt || !clipping || !topo)
        return;
    resetClipping(false);
    if (m_refPlanesShown)
        setPickMode(false, false);
    if (rt->selection.faces.size() == 1 && isPicking()) {
        const int faceKey = rt->selection.faces.getValue(0);
        const bool known = faceKey >= 0 && faceKey < topo->faces.size();
        if (known && topo->faces.getValue(faceKey).planar) {
            const bvxsg::Face& face = topo->faces.getValue(faceKey);
            int node = -1;
            if (rt->selection.meshRows.size() > 0) {
                const int row = rt->selection.meshRows.getValue(0);
                if (row >= 0 && row < rt->mesh.rowKeys1.size())
                    node = rt->mesh.rowKeys1.getValue(row);
            }
            const Matrix m = getNodeWorldTransform(node);
            const Vec3 n = MatrixUtils::transformVector(m, face.normal);
            const Vec3 p = MatrixUtils::transformPoint(m, face.origin);
            Matrix t;
            std::shared_ptr<bvxgl::IRenderer> quad, border;
            const Plane e = placeCustomPlane(box, p, n, t, quad, border, true);
            if (length(n) > 0.0f) {
                const auto section = newSection(name, p, normalised(n));
                rt->selection.faces.clear();
                const Vec3 origin = PlaneUtils::project(boxCentre(box), e);
                storePlane(type, section, e, t, origin, quad, border);
                afterCustomPlane(clipping->profile);
            }
            bvxsgutils::SelectionUtils::merge(rt);
            rt->selection.clear();
        } else {
            m_facePicking = false;
        }
        if (hasSavedSelection()) {
            giveSelectionBack();
            releaseSavedSelection();
            releasePickTools();
        }
    } else if (m_savedFilter || m_savedSelector) {
        cancelPicking();
    } else if (bvxglutils::ClipplaneUtils::isPlanerFacePresent(topo)) {
        m_facePicking = true;
        auto filter = std::make_shared<bvxglutils::SectionHighlightFilter>(bvxgl::PICKFLAGS(1));
        filter->set(rt);
        m_highlightFilter = filter;
        m_faceSelector = std::make_shared<FaceSelector>(m_document, FaceSelector::PLANAR_FACES);
        saveSelection();
        if (const auto select = findSelectManipulator(m_document))
            select->customize(m_highlightFilter, m_faceSelector);
    }
}

void SectionPlane::addReferencePlane()
{
    auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    const auto clipping = bvx::schema<SCClipping>(m_document);
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);
    const bvxsg::BBox box = getModelBox();
    if (!rt || !clipping || !pmi || clipping->planes.size() >= size_t(kMaxPlanes) || !box.valid ||
        rt->selection.meshRows.size() == 0)
        return;
    const int row = rt->selection.meshRows.getValue(0);
    const int key = row >= 0 && row < rt->mesh.rowKeys2.size() ? rt->mesh.rowKeys2.getValue(row) : -1;
    if (key < 0 || key >= pmi->pmis.size())
        return;
    resetClipping(false);
    const int node = key < pmi->pmiNode.size() ? pmi->pmiNode.getValue(key) : -1;
    const Matrix m = getNodeWorldTransform(node);
    Vec3 p, n;
    if (!getReferencePlane(key, p, n))
        return;
    n = MatrixUtils::transformVector(m, n);
    p = MatrixUtils::transformPoint(m, p);
    if (!(length(n) > 0.0f))
        return;
    Matrix t;
    std::shared_ptr<bvxgl::IRenderer> quad, border;
    const Plane e = placeCustomPlane(box, p, n, t, quad, border, true);
    const auto section = newSection(text(IDS_REF_PLANE).c_str(), p, normalised(n));
    storePlane(TYPE_CUSTOM, section, e, t, PlaneUtils::project(boxCentre(box), e), quad, border);
    bvxsgutils::SelectionUtils::merge(rt);
    rt->selection.clear();
    afterCustomPlane(clipping->profile);
}

bool SectionPlane::getReferencePlane(int pmiKey, Vec3& point, Vec3& normal) const
{
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);
    const auto scene = bvx::schema<bvxsg::SCScene>(m_document);
    if (!pmi || pmiKey < 0 || pmiKey >= pmi->pmiMeshes.size() || pmi->pmiMeshes.getValue(pmiKey).empty())
        return false;
    const int mesh = pmi->pmiMeshes.getValue(pmiKey).front();
    if (scene && scene->meshes.size() > 0) {
        if (mesh < 0 || mesh >= scene->meshes.size() || !scene->meshes.getValue(mesh) ||
            scene->meshes.getValue(mesh)->vertices.empty())
            return false;
        const auto& v = scene->meshes.getValue(mesh)->vertices.front();
        point = v.position;
        normal = v.normal;
        return true;
    }
    // The buffer form: the vertex named by the primitive's first index, every key checked.
    const auto res = bvx::schema<bvxsg::SCSceneRes>(m_document);
    if (!res || mesh < 0 || mesh >= res->meshPrimitives.size() || mesh >= res->meshIndexBuffer.size())
        return false;
    const int ib = res->meshIndexBuffer.getValue(mesh);
    if (ib < 0 || ib >= res->indexBuffers.size() || ib >= res->indexBufferVertices.size())
        return false;
    const int vb = res->indexBufferVertices.getValue(ib);
    if (vb < 0 || vb >= res->vertexBuffers.size())
        return false;
    const auto& indexInfo = res->indexBuffers.getValue(ib);
    const auto& vertexInfo = res->vertexBuffers.getValue(vb);
    const bvxsg::PrimitiveInfo& primitive = res->meshPrimitives.getValue(mesh);
    if (!indexInfo || !vertexInfo || primitive.first < 0 || primitive.first >= indexInfo->count)
        return false;
    int* indices = nullptr;
    int elements = 0;
    bvxsgutils::MeshUtils::getIndexInfo(indexInfo, primitive, indices, elements);
    float *position = nullptr, *normals = nullptr, *colour = nullptr, *texture = nullptr;
    const int stride = bvxsgutils::MeshUtils::getVertexInfo(vertexInfo, position, normals, colour, texture);
    if (!indices || !position || !normals || stride <= 0)
        return false;
    const int vertex = indices[0];
    if (vertex < 0 || vertex >= vertexInfo->count)
        return false;
    const size_t offset = size_t(vertex) * size_t(stride);
    point = Vec3(position[offset], position[offset + 1], position[offset + 2]);
    normal = Vec3(normals[offset], normals[offset + 1], normals[offset + 2]);
    return true;
}

void SectionPlane::addSectionPlane(int type, const bvxsg::BBox& box, const std::shared_ptr<bvxsg::Section>& section)
{
    const auto clipping = bvx::schema<SCClipping>(m_document);
    // A stored normal is normalised; a zero normal gives no plane.
    if (!clipping || !section || !(length(section->planeNormal) > 0.0f))
        return;
    resetClipping(true);
    Matrix t;
    std::shared_ptr<bvxgl::IRenderer> quad, border;
    const Plane e = placeCustomPlane(box, section->planePoint, section->planeNormal, t, quad, border, true);
    clipping->cap = section->sectionFlag1 != 0;
    clipping->profile = section->sectionFlag2 != 0;
    storePlane(type, section, e, t, section->planePoint, quad, border);
    afterCustomPlane(section->sectionFlag2 != 0);
}

void SectionPlane::setPickMode(bool show, bool faces)
{
    auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    const auto info = bvx::schema<bvxsg::SCInfo>(m_document);
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);
    if (!rt || !info || !pmi || pmi->nodePmis.size() == 0)
        return;
    setReferencePlanesVisible(info->rootNode, show);
    m_facePicking = false;
    if (show && faces)
        m_facePicking = bvxglutils::ClipplaneUtils::isPlanerFacePresent(
            bvx::schema<bvxsg::SCSceneTopo>(m_document));
    if (show) {
        if (m_facePicking || m_refPlanesShown) {
            saveSelection();
            m_modelBox = bvxglutils::TriadUtility::getRootBounds(m_document);
            auto filter = std::make_shared<bvxglutils::SectionHighlightFilter>(bvxgl::PICKFLAGS(1));
            filter->set(rt);
            m_highlightFilter = filter;
            if (faces && m_facePicking)
                m_faceSelector = std::make_shared<FaceSelector>(m_document, FaceSelector::BOTH);
            else if (m_refPlanesShown)
                m_faceSelector = std::make_shared<FaceSelector>(m_document, FaceSelector::REFERENCE_PLANES);
            else
                m_faceSelector.reset();
            if (const auto select = findSelectManipulator(m_document))
                select->customize(m_highlightFilter, m_faceSelector);
        }
    } else if (hasSavedSelection()) {
        giveSelectionBack();
        releaseSavedSelection();
    }
}

void SectionPlane::setReferencePlanesVisible(int node, bool show)
{
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(m_document);
    if (!rt || !pmi)
        return;
    // Depth first, without recursion, each node once (a damaged tree may hold a cycle).
    std::vector<int> stack{node};
    std::vector<bool> seen;
    while (!stack.empty()) {
        const int n = stack.back();
        stack.pop_back();
        if (n < 0)
            continue;
        if (size_t(n) >= seen.size())
            seen.resize(size_t(n) + 1, false);
        if (seen[size_t(n)])
            continue;
        seen[size_t(n)] = true;
        if (n < pmi->nodePmis.size())
            for (int key : pmi->nodePmis.getValue(n)) {
                if (key < 0 || key >= pmi->pmis.size() || !pmi->pmis.getValue(key) ||
                    pmi->pmis.getValue(key)->type() != kReferencePlanePmi)
                    continue;
                auto& bits = rt->visibility.pmiVisible;
                if (size_t(key) >= bits.size())
                    bits.resize(size_t(key) + 1, false);
                bits[size_t(key)] = show;
                m_refPlanesShown = show;
            }
        if (topo && n < topo->nodeTree.size()) {
            const auto& children = topo->nodeTree.getValue(n);
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                stack.push_back(*it);
        }
    }
}

void SectionPlane::cancelPicking()
{
    const auto clipping = bvx::schema<SCClipping>(m_document);
    if (!clipping || !findSelectManipulator(m_document))
        return;
    giveSelectionBack();
    m_facePicking = false;
    m_refPlanesShown = false;
    releaseSavedSelection();
    releasePickTools();
}

Matrix SectionPlane::getNodeWorldTransform(int node) const
{
    Matrix m = MatrixUtils::createIdentity();
    bvxglutils::TriadUtility::getWorldTransform(m_document, node, m);
    return m;
}

} // namespace bvxsection
