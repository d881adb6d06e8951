#include "renderer/TempGraphicsRenderer.h"

#include "data/PMIRecords.h"
#include "data/SCTempGraphics.h"
#include "data/SchemaIds.h"
#include "framework/IDocument.h"
#include "framework/SchemaOf.h"
#include "rendermodel/IRendererFactory.h"
#include "rendermodel/MaterialRenderers.h"

#include <GL/glew.h>

namespace bvxgl {

namespace {

bvxsg::PLMaterial overlayMaterial(float r, float g, float b, float a)
{
    bvxsg::PLMaterial m;
    m.color = bvxmath::Tuple<float, 4>(r, g, b, a);
    m.size = 1.0f;
    m.polygonOffset = true;
    return m;
}

void drawPolyline(IRendererFactory& factory, const std::shared_ptr<bvxsg::Polyline>& polyline)
{
    if (!polyline)
        return;
    if (const auto renderer = factory.createPolylineRenderer(polyline))
        renderer->render();
}

} // namespace

// ---- TempGraphicsRenderer ----

TempGraphicsRenderer::TempGraphicsRenderer(std::shared_ptr<bvx::IDocument> document,
                                           std::shared_ptr<IRendererFactory> factory)
    : m_factory(std::move(factory)), m_document(std::move(document)),
      m_material(overlayMaterial(0.7f, 0.0f, 0.0f, 0.6f))
{
}

TempGraphicsRenderer::TempGraphicsRenderer(const TempGraphicsRenderer&) = default;
TempGraphicsRenderer& TempGraphicsRenderer::operator=(const TempGraphicsRenderer&) = default;
TempGraphicsRenderer::~TempGraphicsRenderer() = default;

void TempGraphicsRenderer::render() const
{
    if (!m_document || !m_factory)
        return;
    const auto graphics = bvx::schema<bvxsg::SCTempGraphics>(m_document);
    if (!graphics)
        return;
    const auto points = graphics->points;
    const auto solid = graphics->polylines1;
    const auto dashed = graphics->polylines2;
    if (!points.empty() || !solid.empty() || !dashed.empty())
        PLMaterialRenderer material(m_material);

    glDisable(GL_DEPTH_TEST);
    for (const auto& point : points) {
        if (const auto renderer = m_factory->createVertexRenderer(point))
            renderer->render();
    }
    glEnable(GL_DEPTH_TEST);
    for (const auto& polyline : solid)
        drawPolyline(*m_factory, polyline);
    for (const auto& polyline : dashed) {
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(5, 0xAAAA);
        drawPolyline(*m_factory, polyline);
        glDisable(GL_LINE_STIPPLE);
    }
}

void TempGraphicsRenderer::pick(std::shared_ptr<NamesInitializer>, std::shared_ptr<bvxsg::IPairVisitor>) {}
void TempGraphicsRenderer::choose(const FilterResult&) const {}

// ---- Text3DLeaderRenderer ----

Text3DLeaderRenderer::Text3DLeaderRenderer(std::shared_ptr<bvx::IDocument> document,
                                           std::shared_ptr<IRendererFactory> factory)
    : m_factory(std::move(factory)), m_document(std::move(document)),
      m_material(overlayMaterial(0.0f, 0.0f, 0.0f, 0.6f))
{
}

Text3DLeaderRenderer::Text3DLeaderRenderer(const Text3DLeaderRenderer&) = default;
Text3DLeaderRenderer& Text3DLeaderRenderer::operator=(const Text3DLeaderRenderer&) = default;
Text3DLeaderRenderer::~Text3DLeaderRenderer() = default;

void Text3DLeaderRenderer::set(std::shared_ptr<bvxsg::Text3DLeader> leader) { m_leader = std::move(leader); }

void Text3DLeaderRenderer::render() const
{
    if (!m_leader || !m_leader->leader || !m_factory)
        return;
    const auto renderer = m_factory->createPolylineRenderer(m_leader->leader);
    PLMaterialRenderer material(m_material);
    if (renderer)
        renderer->render();
}

void Text3DLeaderRenderer::pick(std::shared_ptr<NamesInitializer>, std::shared_ptr<bvxsg::IPairVisitor>) {}
void Text3DLeaderRenderer::choose(const FilterResult&) const {}

} // namespace bvxgl
