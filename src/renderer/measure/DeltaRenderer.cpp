#include "renderer/measure/DeltaRenderer.h"

#include "framework/SchemaOf.h"
#include "renderer/measure/MeasureOverlay.h"

#include "data/Polyline.h"
#include "rendermodel/IRendererFactory.h"
#include "rendermodel/MeasureRT.h"
#include "rendermodel/Orders.h"
#include "rendermodel/PickNames.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/ClipplaneUtils.h"

#include <GL/glew.h>

namespace bvxgl {

namespace {

// The colour of a delta kind; false for other kinds, which keep the colour set before.
bool deltaColour(MeasureRT::MType type, GLfloat colour[4])
{
    colour[3] = 1.0f;
    switch (type) {
    case MeasureRT::MT_DX:
        colour[0] = 1.0f, colour[1] = 0.0f, colour[2] = 0.0f;
        return true;
    case MeasureRT::MT_DY:
        colour[0] = 0.03f, colour[1] = 0.35f, colour[2] = 0.0f;
        return true;
    case MeasureRT::MT_DZ:
        colour[0] = 0.0f, colour[1] = 0.0f, colour[2] = 1.0f;
        return true;
    case MeasureRT::MT_NORMAL_DISTANCE:
        colour[0] = 0.25f, colour[1] = 0.0f, colour[2] = 0.0f;
        return true;
    default:
        return false;
    }
}

const GLfloat kGuideColour[4] = {0.498f, 0.498f, 0.0f, 1.0f};

} // namespace

DeltaRenderer::DeltaRenderer(std::shared_ptr<bvx::IDocument> document, std::shared_ptr<IRendererFactory> factory,
                             std::shared_ptr<Font> font)
    : m_rendererFactory(std::move(factory)), m_document(std::move(document)), m_font(std::move(font)),
      m_leaves(std::make_shared<overlay::LeafCache>())
{
}

DeltaRenderer::DeltaRenderer(const DeltaRenderer&) = default;
DeltaRenderer& DeltaRenderer::operator=(const DeltaRenderer&) = default;
DeltaRenderer::~DeltaRenderer() = default;

short DeltaRenderer::order() { return order::kMeasureLabels; }

void DeltaRenderer::render() const
{
    const auto measure = bvx::schema<SCMeasure>(m_document);
    const auto renderer = bvx::schema<SCRenderer>(m_document);
    if (!measure || !measure->shown || !measure->deltaData || !renderer || measure->deltaData->results.empty() ||
        !m_rendererFactory)
        return;
    m_leaves->prune();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glLineWidth(1.0f);
    for (const auto& result : measure->deltaData->results) {
        if (!result)
            continue;
        glEnableClientState(GL_VERTEX_ARRAY);
        GLfloat colour[4];
        if (deltaColour(result->type, colour))
            glColor4fv(colour);
        if (result->shown) {
            render(result);
            if (result->secondPolyline && !result->secondPolyline->points.empty()) {
                glColor4fv(kGuideColour);
                overlay::drawPolyline(*m_rendererFactory, result->secondPolyline);
            }
        }
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    glPopAttrib();
}

void DeltaRenderer::render(const std::shared_ptr<MeasureRT>& result) const
{
    const auto renderer = bvx::schema<SCRenderer>(m_document);
    if (!result || !renderer || !m_rendererFactory)
        return;
    m_leaves->draw(*m_rendererFactory, *renderer, m_font, result, overlay::billboard(*renderer), true,
                   overlay::LeafCache::ALL);
    overlay::drawDots(result->m_markers);
}

void DeltaRenderer::pick(std::shared_ptr<NamesInitializer> names, std::shared_ptr<bvxsg::IPairVisitor> visitor)
{
    const auto measure = bvx::schema<SCMeasure>(m_document);
    const auto renderer = bvx::schema<SCRenderer>(m_document);
    if (!measure || !measure->shown || !measure->deltaData || !renderer || !names || !m_rendererFactory)
        return;
    const auto clipping = bvx::schema<SCClipping>(m_document);
    bvxglutils::ClipplaneUtils::disableClipPlanes(clipping);
    const overlay::Matrix facing = overlay::billboard(*renderer);
    DeltaMeasureData& delta = *measure->deltaData;
    delta.index.clear();
    glPointSize(10.0f);
    glLineWidth(1.5f);
    glEnableClientState(GL_VERTEX_ARRAY);
    for (const auto& result : delta.results) {
        // A hidden delta result must not be found under the pointer.
        if (!result || !result->shown)
            continue;
        const unsigned int name = names->get();
        if (visitor)
            visitor->pre(static_cast<int>(name));
        m_leaves->draw(*m_rendererFactory, *renderer, m_font, result, facing, true,
                       overlay::LeafCache::LINES | overlay::LeafCache::LABEL);
        delta.index[name] = result;
        if (visitor)
            visitor->post(static_cast<int>(name));
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    bvxglutils::ClipplaneUtils::enableClipPlanes(clipping);
}

void DeltaRenderer::choose(const FilterResult&) const {}

} // namespace bvxgl
