#include "renderer/measure/SmartMeasureRenderer.h"

#include "framework/SchemaOf.h"
#include "renderer/measure/MeasureOverlay.h"
#include "renderer/measure/MeasurePickKinds.h"

#include "data/Materials.h"
#include "data/Polyline.h"
#include "data/SCScene2D.h"
#include "data/SCSceneRT.h"
#include "rendermodel/FilterResult.h"
#include "rendermodel/IRendererFactory.h"
#include "rendermodel/MaterialRenderers.h"
#include "rendermodel/MeasureRT.h"
#include "rendermodel/MeasureSettings.h"
#include "rendermodel/Orders.h"
#include "rendermodel/PickNames.h"
#include "rendermodel/RenderTypes.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderLists.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/ClipplaneUtils.h"
#include "rendertools/MatrixDraw.h"
#include "rendertools/MeasureUtils.h"

#include <GL/glew.h>

namespace bvxgl {

namespace {

// Render mode in which the overlays stay while the camera moves.
const int kRenderModeKeepOverlays = WIREFRAME;

bool faceViewer(const SCMeasure& measure)
{
    return measure.m_settings && measure.m_settings->m_textStyle == 1;
}

bvxmath::Tuple<float, 4> measureColour(const SCMeasure& measure)
{
    return measure.m_settings ? measure.m_settings->textColor : MeasureSettings().textColor;
}

bvxmath::Tuple<float, 4> highlightColour(const SCMeasure& measure)
{
    return measure.m_settings ? measure.m_settings->pickColor : MeasureSettings().pickColor;
}

// One line strip through the points of a 2D drawing entity; nothing for a key outside the
// column or an entity without points.
void drawEntity2D(const bvx2d::SCScene2D& scene, int key)
{
    if (key < 0 || key >= static_cast<int>(scene.entities.size()))
        return;
    const auto& points = scene.entities[static_cast<std::size_t>(key)].points;
    if (points.empty())
        return;
    glBegin(GL_LINE_STRIP);
    for (const auto& p : points)
        glVertex3f(p[0], p[1], p[2]);
    glEnd();
}

} // namespace

SmartMeasureRenderer::SmartMeasureRenderer(std::shared_ptr<bvx::IDocument> document,
                                           std::shared_ptr<IRendererFactory> factory, std::shared_ptr<Font> font)
    : m_rendererFactory(std::move(factory)), m_document(std::move(document)), m_font(std::move(font)),
      m_leaves(std::make_shared<overlay::LeafCache>())
{
}

SmartMeasureRenderer::SmartMeasureRenderer(const SmartMeasureRenderer&) = default;
SmartMeasureRenderer& SmartMeasureRenderer::operator=(const SmartMeasureRenderer&) = default;
SmartMeasureRenderer::~SmartMeasureRenderer() = default;

short SmartMeasureRenderer::order() { return order::kMeasureLabels; }

void SmartMeasureRenderer::render() const
{
    const auto measure = bvx::schema<SCMeasure>(m_document);
    const auto renderer = bvx::schema<SCRenderer>(m_document);
    if (!measure || !measure->shown || !renderer || !m_rendererFactory)
        return;
    if (renderer->viewMoving && renderer->renderMode != kRenderModeKeepOverlays)
        return;
    m_leaves->prune();
    overlay::SceneRows rows;
    rows.rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    rows.strip = bvx::schema<SCStripRenderer>(m_document);
    rows.list = bvx::schema<SCListRenderer>(m_document);
    const bvxmath::Tuple<float, 4> highlight = highlightColour(*measure);

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);

    if (!measure->highlighted.empty()) {
        // The hovered face or edge is part of the model: what lies in front of it hides its
        // highlight as it hides the entity itself.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glColor3fv(highlight.data());
        glLineWidth(3.0f);
        for (int i = 0; i < measure->highlighted.size(); ++i)
            renderHighlitedEntity(measure->highlighted.getValue(i), rows);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        glDisable(GL_DEPTH_TEST);
        if (!measure->edgeCircles.empty())
            renderHighlitedEdgeCircle(measure->edgeCircles, measure->edgeIds);
    }

    const bool measurementHighlighted = renderSelected(*measure, *renderer, rows);
    // The hovered and picked entities are cut as the model is; the section planes do not cut
    // the measurements: one of a section profile lies in its plane, where clipping would leave
    // dots of it (the pick pass draws them without the planes too). The attribute stack brings
    // the planes back.
    const auto clipping = bvx::schema<SCClipping>(m_document);
    bvxglutils::ClipplaneUtils::disableClipPlanes(clipping);

    for (const auto& point : measure->m_pickedPoints)
        renderTmpPoint(m_rendererFactory->createVertexRenderer(point), *measure);

    glColor4fv(measureColour(*measure).data());
    render(measure->resultList);

    glEnable(GL_LIGHTING);

    if (!measurementHighlighted) {
        if (measure->tmpResult) {
            bvxsg::PLMaterial material;
            const bvxmath::Tuple<float, 4> c = measureColour(*measure);
            material.color = bvxmath::Tuple<float, 4>(c[0], c[1], c[2], 0.6f);
            PLMaterialRenderer apply(material);
            overlay::drawPolyline(*m_rendererFactory, measure->tmpResult->m_polyline);
        }
        if (measure->tmpRenderers[TMP_MESH])
            measure->tmpRenderers[TMP_MESH]->render();
        if (measure->tmpRenderers[TMP_TEXT])
            measure->tmpRenderers[TMP_TEXT]->render();
    }
    renderTmpPoint(measure->tmpRenderers[TMP_POINT], *measure);

    glPopAttrib();
}

bool SmartMeasureRenderer::renderSelected(const SCMeasure& measure, const SCRenderer& renderer,
                                          const overlay::SceneRows& rows) const
{
    if (measure.m_selected.empty())
        return false;
    bool highlighted = false;
    const auto scene2D = bvx::schema<bvx2d::SCScene2D>(m_document);
    glColor3fv(highlightColour(measure).data());
    glLineWidth(2.0f);
    const overlay::Matrix facing = overlay::billboard(renderer);
    for (int i = 0; i < measure.m_selected.size(); ++i) {
        const Entity& entity = measure.m_selected.getValue(i);
        switch (static_cast<int>(entity.first)) {
        case MEASURE_PICK_EDGE:
            if (scene2D)
                drawEntity2D(*scene2D, entity.second);
            else
                rows.drawEdge(entity.second);
            break;
        case MEASURE_PICK_FACE:
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            rows.drawFace(entity.second);
            glDisable(GL_CULL_FACE);
            break;
        case MEASURE_PICK_OVERLAY: {
            const auto found = measure.results.find(static_cast<unsigned int>(entity.second));
            if (found == measure.results.end() || !found->second)
                break;
            highlighted = true;
            const std::shared_ptr<MeasureRT>& result = found->second;
            if (bvxglutils::MeasureUtils::isDeltaMeasurement(result))
                break;
            const auto clipping = bvx::schema<SCClipping>(m_document);
            bvxglutils::ClipplaneUtils::disableClipPlanes(clipping);
            m_leaves->draw(*m_rendererFactory, renderer, m_font, result, facing, faceViewer(measure),
                           overlay::LeafCache::LINES | overlay::LeafCache::FILLS | overlay::LeafCache::LABEL);
            bvxglutils::ClipplaneUtils::enableClipPlanes(clipping);
            for (int e = 0; e < result->m_entities.size(); ++e)
                renderHighlitedEntity(result->m_entities.getValue(e), rows);
            if (!result->circles.empty()) {
                std::vector<std::shared_ptr<IRenderer>> circles;
                for (int c = 0; c < result->circles.size(); ++c)
                    circles.push_back(m_rendererFactory->createPolylineRenderer(result->circles.getValue(c)));
                renderHighlitedEdgeCircle(circles, result->circleIds);
            }
            break;
        }
        default:
            break;  // points are shown by the picked points
        }
    }
    return highlighted;
}

void SmartMeasureRenderer::render(const std::vector<std::shared_ptr<MeasureRT>>& results) const
{
    const auto measure = bvx::schema<SCMeasure>(m_document);
    const auto renderer = bvx::schema<SCRenderer>(m_document);
    if (!renderer || !m_rendererFactory)
        return;
    const overlay::Matrix facing = overlay::billboard(*renderer);
    const bool facingLabels = measure && faceViewer(*measure);
    glLineWidth(1.5f);
    glEnableClientState(GL_VERTEX_ARRAY);
    // Every result is drawn in the one measurement colour without depth test (the frame leaves
    // blending off), so the dots of all results can follow in one draw call with the same
    // pixels: a point-state change and a draw per result for its few dots took about as long
    // as all the results' labels.
    std::vector<bvxmath::Tuple<float, 3>> dots;
    for (const auto& result : results) {
        if (!result || !result->shown || result->preview || bvxglutils::MeasureUtils::isDeltaMeasurement(result))
            continue;
        m_leaves->draw(*m_rendererFactory, *renderer, m_font, result, facing, facingLabels, overlay::LeafCache::ALL);
        dots.insert(dots.end(), result->m_markers.begin(), result->m_markers.end());
    }
    overlay::drawDots(dots);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void SmartMeasureRenderer::renderHighlitedEntity(const Entity& entity, const overlay::SceneRows& rows) const
{
    switch (static_cast<int>(entity.first)) {
    case MEASURE_PICK_EDGE:
        if (const auto scene2D = bvx::schema<bvx2d::SCScene2D>(m_document)) {
            glLineWidth(3.0f);
            drawEntity2D(*scene2D, entity.second);
        } else {
            rows.drawEdge(entity.second);
        }
        break;
    case MEASURE_PICK_FACE:
        // Pulled towards the viewer so that the highlight wins over the face itself; the
        // caller's attribute pop ends the offset.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, 1.0f);
        rows.drawFace(entity.second);
        break;
    case MEASURE_PICK_OVERLAY: {
        const auto measure = bvx::schema<SCMeasure>(m_document);
        if (measure && measure->tmpRenderers[TMP_POINT])
            break;
        if (const auto clipping = bvx::schema<SCClipping>(m_document))
            overlay::drawProfileSegment(clipping, entity.second);
        break;
    }
    default:
        break;
    }
}

void SmartMeasureRenderer::renderHighlitedEdgeCircle(const std::vector<std::shared_ptr<IRenderer>>& renderers,
                                                     const std::vector<int>& keys) const
{
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    glMatrixMode(GL_MODELVIEW);
    glLineStipple(2, 0xAAAA);
    glEnable(GL_LINE_STIPPLE);
    for (std::size_t i = 0; i < renderers.size() && i < keys.size(); ++i) {
        const int key = keys[i];
        if (!rt || !renderers[i] || key < 0 || key >= rt->polyline.rows.size())
            continue;
        bvxglutils::drawUnderMatrix(&rt->polyline.rows.getValue(key).first.matrix(), renderers[i].get());
    }
    glDisable(GL_LINE_STIPPLE);
}

void SmartMeasureRenderer::renderTmpPoint(const std::shared_ptr<IRenderer>& renderer, const SCMeasure& measure) const
{
    if (!renderer)
        return;
    glColor3fv(highlightColour(measure).data());
    renderer->render();
}

void SmartMeasureRenderer::pick(std::shared_ptr<NamesInitializer> names, std::shared_ptr<bvxsg::IPairVisitor> visitor)
{
    const auto measure = bvx::schema<SCMeasure>(m_document);
    const auto renderer = bvx::schema<SCRenderer>(m_document);
    if (!measure || !measure->shown || !renderer || !names || !m_rendererFactory)
        return;
    const auto clipping = bvx::schema<SCClipping>(m_document);
    bvxglutils::ClipplaneUtils::disableClipPlanes(clipping);
    const overlay::Matrix facing = overlay::billboard(*renderer);
    const bool facingLabels = faceViewer(*measure);
    measure->results.clear();
    glPointSize(10.0f);
    glLineWidth(1.5f);
    glEnableClientState(GL_VERTEX_ARRAY);
    for (const auto& result : measure->resultList) {
        // A hidden result (its part hidden, say) must not be found under the pointer, nor the
        // live preview whose label follows the pointer: it would hide what the pointer is on.
        if (!result || !result->shown || result->preview)
            continue;
        const unsigned int name = names->get();
        if (visitor)
            visitor->pre(static_cast<int>(name));
        m_leaves->draw(*m_rendererFactory, *renderer, m_font, result, facing, facingLabels,
                       overlay::LeafCache::LINES | overlay::LeafCache::LABEL);
        measure->results[name] = result;
        if (visitor)
            visitor->post(static_cast<int>(name));
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    bvxglutils::ClipplaneUtils::enableClipPlanes(clipping);
}

void SmartMeasureRenderer::choose(const FilterResult& result) const
{
    const auto measure = bvx::schema<SCMeasure>(m_document);
    if (!measure)
        return;
    if (result.objects.empty()) {
        measure->tmpResult.reset();
        return;
    }
    const auto found = measure->results.find(static_cast<unsigned int>(result.objects.front()));
    if (found == measure->results.end() || !found->second || !m_rendererFactory)
        return;
    measure->tmpResult = found->second;
    measure->tmpRenderers[TMP_MESH] = m_rendererFactory->createMeshRenderer(found->second->m_mesh);
}

} // namespace bvxgl
