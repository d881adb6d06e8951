#include "renderer/measure/Measure.h"

#include "renderer/measure/IMeasureManipulator.h"
#include "renderer/measure/AnnotationFrame.h"
#include "renderer/measure/MarkupPmi.h"
#include "renderer/measure/MeasurePickKinds.h"
#include "renderer/measure/MeasureStrips.h"
#include "renderer/measure/NodeFinder.h"

#include "data/Mesh.h"
#include "data/PMIRecords.h"
#include "data/Polyline.h"
#include "data/SCAnalytics.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCScene2D.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SCView.h"
#include "data/SchemaIds.h"
#include "datatools/BBoxUtils.h"
#include "datatools/DataTools.h"
#include "datatools/ResourceLoader.h"
#include "framework/HintCodes.h"
#include "framework/IDocument.h"
#include "framework/IUpdater.h"
#include "framework/ui/Hint.h"
#include "math/MatrixUtils.h"
#include "math/QuatUtils.h"
#include "math/RayUtils.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/Font.h"
#include "rendermodel/IRenderContext.h"
#include "rendermodel/IRendererFactory.h"
#include "rendermodel/MeasureRT.h"
#include "rendermodel/MeasureSettings.h"
#include "rendermodel/SCMarkup.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderLists.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/MeasureUtils.h"
#include "rendertools/PmiColumns.h"
#include "rendertools/RenderDataTools.h"
#include "rendertools/VecOps.h"
#include "rendertools/ViewHelper.h"

#include <algorithm>
#include <cmath>

namespace bvxgl {

using namespace bvxglutils::vec;
using bvxglutils::MeasureUtils;

namespace {

const wchar_t* const kModule = L"librenderer.so";
const unsigned kViewString = 101;
const unsigned kDimensionString = 104;
const float kTolerance = 0.001f;

// The string, or fallback when the table has none.
std::wstring text(unsigned id, const wchar_t* fallback)
{
    std::wstring s = bvxsgutils::ResourceLoader::getString(kModule, id);
    return s.empty() ? std::wstring(fallback) : s;
}

float clampZoom(float zoom)
{
    // The zoom counts as 1 when it is more than the tolerance above 1 (compared in double).
    return static_cast<double>(zoom) - 1.0 > static_cast<double>(kTolerance) ? 1.0f : zoom;
}

bool isRight(const V3& d)
{
    return d[0] > 0.0f && d[1] != 0.0f;
}

} // namespace

Measure::Measure(std::shared_ptr<IRendererFactory> factory, std::shared_ptr<bvx::IDocument> document,
                 std::shared_ptr<bvx::IUpdater> updater, std::shared_ptr<Font> font)
    : m_rendererFactory(std::move(factory)), m_document(std::move(document)),
      m_updater(std::move(updater)), m_font(std::move(font))
{
}

Measure::Measure(const Measure&) = default;
Measure& Measure::operator=(const Measure&) = default;

Measure::~Measure()
{
    m_font.reset();
    m_updater.reset();
    m_document.reset();
    m_rendererFactory.reset();
}

std::shared_ptr<bvxsg::Schema> Measure::schema(short type) const
{
    return m_document ? m_document->getSchema(type) : nullptr;
}

void Measure::getText(const std::wstring& label, const Vec3& position, const Matrix& orientation,
                      const float& width, const float& height, std::vector<bvxsg::Text>& texts)
{
    auto measure = get<SCMeasure>(bvxsg::SID_MEASURE);
    auto renderer = get<SCRenderer>(bvxsg::SID_RENDERER);
    texts.clear();
    bvxsg::Text t;
    t.set(label.c_str());
    t.placement = bvxmath::MatrixUtils::multiply(bvxmath::MatrixUtils::createTranslation(position),
                                                 orientation);
    t.origin = Vec3();
    t.width = width;
    t.height = height;
    const bool billboard = measure && ((measure->m_settings && measure->m_settings->m_textStyle == 1) ||
                                       measure->m_saveMode == SAVE_MARKUP);
    if (billboard && renderer && renderer->camera) {
        Matrix rotation = bvxmath::MatrixUtils::createIdentity();
        CameraHelper::getBillboardRotation(renderer->camera, rotation);
        for (unsigned char i = 12; i < 15; ++i)
            rotation[i] = t.placement[i];
        t.placement = rotation;
    }
    texts.push_back(t);
}

void Measure::getText(const std::wstring& label, const Vec3& position, const Matrix& orientation,
                      const float& width, const float& height, MeasureRT& result)
{
    getText(label, position, orientation, width, height, result.m_texts);
    auto renderer = get<SCRenderer>(bvxsg::SID_RENDERER);
    result.labelZoom = renderer && renderer->camera ? labelZoomFor(renderer->camera->zoomFactor()) : 0.0f;
}

float labelZoomFor(float zoomFactor) { return clampZoom(zoomFactor); }

Measure::Matrix Measure::getAnnoPlaneMatrix(const Vec3& direction, const Vec3& normal)
{
    auto renderer = get<SCRenderer>(bvxsg::SID_RENDERER);
    return annotationFrame(renderer ? renderer->camera : nullptr, direction, normal);
}

bvxsg::BBox Measure::getRootBounds()
{
    return MeasureUtils::getRootBounds(get<bvxsg::SCScene>(bvxsg::SID_SCENE),
                                       get<bvxsg::SCSceneRes>(bvxsg::SID_SCENE_RES),
                                       get<bvxsg::SCInfo>(bvxsg::SID_INFO),
                                       get<bvxsg::SCSceneTopo>(bvxsg::SID_SCENE_TOPO),
                                       get<bvxsg::SCPmi>(bvxsg::SID_PMI),
                                       get<bvxsg::SCSceneRT>(bvxsg::SID_SCENE_RT));
}

void Measure::addMarkup(const Entity& entity, bvxsg::Text)
{
    if (fileMarkupPmi(m_document, m_rendererFactory, m_updater, bvxsg::PMI::PMI_MEASURE,
                      text(kDimensionString, L"Dimension"), entity, text(kViewString, L"View") + L"_") == -1)
        return;
    auto renderer = get<SCRenderer>(bvxsg::SID_RENDERER);
    if (renderer) {
        for (const auto& manipulator : renderer->manipulators) {
            if (auto tool = dynamic_cast<IMeasureManipulator*>(manipulator.get())) {
                tool->setMode(0);
                break;
            }
        }
    }
}

Measure::Sizes Measure::sizes(bool with2D)
{
    Sizes s;
    auto renderer = get<SCRenderer>(bvxsg::SID_RENDERER);
    if (renderer && renderer->camera)
        s.rawZoom = renderer->camera->zoomFactor();
    s.zoom = clampZoom(s.rawZoom);
    Vec3 centre;
    bvxsgutils::BBoxUtils::getSphere(getRootBounds(), centre, s.radius);
    if (!std::isfinite(s.radius))
        s.radius = 0.0f;
    s.label = s.radius / 25.0f * s.zoom;
    if (with2D && s.label <= 0.0f) {
        if (auto scene2d = get<bvx2d::SCScene2D>(bvxsg::SID_SCENE_2D))
            s.label = scene2d->maxSheetSize / 50.0f;
    }
    return s;
}

float Measure::nonZeroLabel(float label, const Vec3& at)
{
    if (label > 0.0f && std::isfinite(label))
        return label;
    auto renderer = get<SCRenderer>(bvxsg::SID_RENDERER);
    if (!renderer || !renderer->camera || renderer->camera->height() == 0)
        return 1.0f;
    const Vec3 s = MeasureUtils::screenPoint(at, renderer->camera);
    const Vec3 up(s[0], s[1] + renderer->camera->height() / 50.0f, s[2]);
    const float size = distance(MeasureUtils::worldPoint(up, renderer->camera), at);
    return size > 0.0f && std::isfinite(size) ? size : 1.0f;
}

bool Measure::has2D() const
{
    return schema(bvxsg::SID_SCENE_2D) != nullptr;
}

bool Measure::pointerHit(int x, int y, const Plane& plane, Vec3& hit, Vec3* rayDirection)
{
    auto renderer = get<SCRenderer>(bvxsg::SID_RENDERER);
    if (!renderer || !renderer->camera)
        return false;
    const auto& camera = renderer->camera;
    const Matrix inv = bvxmath::MatrixUtils::inverse(CameraHelper::getModelToScreen(camera), 1e-11f);
    const bvxmath::Ray ray = bvxmath::RayUtils::createRay(x, y, camera->width(), camera->height(), inv);
    if (rayDirection)
        *rayDirection = ray.direction();
    float t = 0.0f;
    Vec3 point;
    if (!bvxmath::RayUtils::intersection(ray, plane, point, t))
        return false;
    if (!std::isfinite(point[0]) || !std::isfinite(point[1]) || !std::isfinite(point[2]))
        return false;
    hit = point;
    return true;
}

int Measure::textPixels(const std::wstring& label) const
{
    return m_font && m_font->face() ? m_font->face()->textWidth(label) : 0;
}

Measure::Vec3 Measure::leaderEnd(const Vec3& anchor, const Vec3& hit, const std::wstring& label)
{
    auto measure = get<SCMeasure>(bvxsg::SID_MEASURE);
    if (!measure || (measure->m_settings && measure->m_settings->m_textStyle == 1))
        return hit;
    return farSideEnd(anchor, hit, textPixels(label));
}

Measure::Vec3 Measure::farSideEnd(const Vec3& anchor, const Vec3& hit, int textPixels)
{
    auto renderer = get<SCRenderer>(bvxsg::SID_RENDERER);
    if (!renderer || !renderer->camera)
        return hit;
    const auto& camera = renderer->camera;
    const Vec3 sAnchor = MeasureUtils::screenPoint(anchor, camera);
    const Vec3 sHit = MeasureUtils::screenPoint(hit, camera);
    if (isRight(sHit - sAnchor))
        return hit;
    const float zoom = camera->zoomFactor();
    const float pixels = static_cast<float>(textPixels);
    const float shift = static_cast<double>(zoom) - 1.0 > static_cast<double>(kTolerance)
                            ? pixels / zoom : pixels * zoom;
    const Vec3 far = MeasureUtils::worldPoint(Vec3(sHit[0] + shift, sHit[1], sHit[2]), camera);
    const Vec3 a = anchor - hit;
    const float aa = dot(a, a);
    if (!(aa > 0.0f))
        return hit;  // the pointer over the anchor: no leader direction
    const float t = dot(a, anchor - far) / aa;
    const Vec3 end = anchor - a * t;
    if (!std::isfinite(end[0]) || !std::isfinite(end[1]) || !std::isfinite(end[2]))
        return hit;
    // A label longer than the leader: the leader reaches the label's anchor again.
    if (isRight(MeasureUtils::screenPoint(end, camera) - sAnchor))
        return hit;
    return end;
}

Measure::Vec3 Measure::leaderAndLabel(const std::shared_ptr<MeasureRT>& result, const Vec3& anchor,
                                      const Vec3& hit, const std::wstring& label, const Matrix& orientation,
                                      float labelSize)
{
    const float h = 0.8f * nonZeroLabel(labelSize, hit);
    const float w = static_cast<float>(label.size()) * h;
    const Vec3 end = leaderEnd(anchor, hit, label);
    measurestrips::appendStrip(*result->m_polyline, {anchor, end});
    getText(label, hit, orientation, w, h, *result);
    NodeFinder::createNodeAssociation(m_document, result);
    return end;
}

void Measure::showPreview(const std::shared_ptr<MeasureRT>& result, bool withMesh)
{
    auto measure = get<SCMeasure>(bvxsg::SID_MEASURE);
    auto renderer = get<SCRenderer>(bvxsg::SID_RENDERER);
    if (!measure || !m_rendererFactory)
        return;
    measure->tmpResult = result;
    if (withMesh)
        measure->tmpRenderers[TMP_MESH] = m_rendererFactory->createMeshRenderer(result->m_mesh);
    if (!result->m_texts.empty()) {
        DCHandle dc = renderer && renderer->renderContext ? renderer->renderContext->currentDC() : nullptr;
        measure->tmpRenderers[TMP_TEXT] = m_rendererFactory->createTextRenderer(dc, m_font, result->m_texts.front());
    }
}

void Measure::releasePreview()
{
    if (auto measure = get<SCMeasure>(bvxsg::SID_MEASURE)) {
        measure->tmpResult.reset();
        measure->tmpRenderers[TMP_MESH].reset();
        measure->tmpRenderers[TMP_TEXT].reset();
    }
}

Measure::Entity Measure::firstSelected() const
{
    auto measure = get<SCMeasure>(bvxsg::SID_MEASURE);
    if (measure && measure->m_selected.size() > 0)
        return measure->m_selected.getValue(0);
    return Entity(static_cast<bvxsg::EntityType>(0), 0);
}

bool Measure::isStored(const Entity& entity) const
{
    auto measure = get<SCMeasure>(bvxsg::SID_MEASURE);
    return measure && MeasureUtils::isMeasureRTPresent(measure, static_cast<unsigned>(entity.second));
}

void Measure::storeResult(const std::shared_ptr<MeasureRT>& result, const wchar_t* event)
{
    auto measure = get<SCMeasure>(bvxsg::SID_MEASURE);
    if (!measure)
        return;
    measure->resultList.push_back(result);
    if (event) {
        if (auto analytics = get<bvxsg::SCAnalytics>(bvxsg::SID_ANALYTICS))
            analytics->addEvent(event);
    }
}

bool Measure::markupResult(const std::shared_ptr<MeasureRT>& result, const Entity& entity)
{
    auto markup = get<SCMarkup>(bvxsg::SID_MARKUP);
    if (!markup || saveMode() != SAVE_MARKUP || result->saveMode != SAVE_MARKUP)
        return false;
    if (static_cast<int>(entity.first) == MEASURE_PICK_OVERLAY && !result->clipProfile)
        return false;
    if (std::find(markup->markups.begin(), markup->markups.end(), result) != markup->markups.end())
        return false;
    markup->markups.push_back(result);
    addMarkup(entity, result->m_texts.empty() ? bvxsg::Text() : result->m_texts.front());
    return true;
}

void Measure::arrowHead(const Vec3& from, const Vec3& to, const std::shared_ptr<MeasureRT>& result, float scale)
{
    MeasureUtils::generate3DArrowHead(from, to, result->m_mesh, scale, get<bvxsg::SCScene>(bvxsg::SID_SCENE),
                                      get<bvxsg::SCSceneRes>(bvxsg::SID_SCENE_RES),
                                      get<bvxsg::SCInfo>(bvxsg::SID_INFO),
                                      get<bvxsg::SCSceneTopo>(bvxsg::SID_SCENE_TOPO),
                                      get<bvxsg::SCPmi>(bvxsg::SID_PMI), get<bvxsg::SCSceneRT>(bvxsg::SID_SCENE_RT));
}

int Measure::saveMode() const
{
    auto measure = get<SCMeasure>(bvxsg::SID_MEASURE);
    return measure ? measure->m_saveMode : SAVE_MEASURE;
}

int Measure::decimals() const
{
    auto measure = get<SCMeasure>(bvxsg::SID_MEASURE);
    const int d = measure && measure->m_settings ? measure->m_settings->decimals : 3;
    return d == 0 ? 1 : d;
}

} // namespace bvxgl
