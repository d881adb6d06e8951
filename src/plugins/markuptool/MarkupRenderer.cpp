#include "MarkupRenderer.h"

#include "framework/SchemaOf.h"
#include "renderer/measure/MeasureOverlay.h"

#include "data/IPairVisitor.h"
#include "data/Mesh.h"
#include "data/SCSceneRT.h"
#include "data/Polyline.h"
#include "math/MatrixUtils.h"
#include "rendermodel/FilterResult.h"
#include "rendermodel/IRenderer.h"
#include "rendermodel/IRendererFactory.h"
#include "rendermodel/MaterialRenderers.h"
#include "rendermodel/MeasureSettings.h"
#include "rendermodel/PickNames.h"
#include "rendermodel/RenderTypes.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderLists.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/ClipplaneUtils.h"
// After the render model: its row drawing templates use the renderer interface.
#include "renderer/manip/RowDraw.h"

#include <GL/gl.h>

#include <algorithm>
#include <unordered_set>

namespace bvxmarkup {

namespace {

struct Colours
{
    Plane first, second, third;
};

Colours coloursOf(const std::shared_ptr<bvx::IDocument>& document)
{
    auto measure = bvx::schema<bvxgl::SCMeasure>(document);
    const bvxgl::MeasureSettings defaults;
    const bvxgl::MeasureSettings& s = measure && measure->m_settings ? *measure->m_settings : defaults;
    return {s.textColor, s.secondColor, s.pickColor};
}

bool hasLines(const MarkupPtr& m) { return m->m_polyline && !m->m_polyline->points.empty(); }

// Notes and the annotations laid out in their plane are drawn in their own colours; the
// dimensions in the measuring tool's.
bool isColoured(const bvxgl::MeasureRT& m)
{
    return fields::markupKind(m) == KIND_NOTE || isLaidOut(fields::markupKind(m));
}

void draw(const std::shared_ptr<bvxgl::IRenderer>& r)
{
    if (r)
        r->render();
}

} // namespace

std::vector<bvxsg::Text> facingLines(const std::vector<bvxsg::Text>& texts, const Matrix& billboard)
{
    std::vector<bvxsg::Text> out;
    if (texts.empty())
        return out;
    Matrix M = billboard;
    M[12] = texts.front().placement[12];
    M[13] = texts.front().placement[13];
    M[14] = texts.front().placement[14];
    for (const bvxsg::Text& t : texts) {
        std::wstring s = t.get();
        s.erase(std::remove(s.begin(), s.end(), L'\r'), s.end());
        bvxsg::Text copy = t;
        copy.set(s.c_str());
        copy.placement = M;
        out.push_back(copy);
        const Vec3 o = bvxmath::MatrixUtils::transformPoint(M, Vec3(0, 1.4f * t.height, 0));
        M[12] = o[0];
        M[13] = o[1];
        M[14] = o[2];
    }
    return out;
}

MarkupRenderer::MarkupRenderer(std::shared_ptr<bvx::IDocument> document, std::shared_ptr<bvxgl::IRendererFactory> factory,
                               std::shared_ptr<bvxgl::Font> font)
    : m_factory(std::move(factory)), m_document(std::move(document)), m_font(std::move(font)),
      m_cache(new bvxgl::overlay::LeafCache())
{
}

MarkupRenderer::~MarkupRenderer() = default;

void MarkupRenderer::drawTexts(const MarkupPtr& markup, const bvxgl::SCRenderer& renderer) const
{
    if (markup->m_texts.empty())
        return;
    m_cache->drawTexts(*m_factory, renderer, m_font, markup, drawnLines(markup, renderer));
}

std::vector<bvxsg::Text> drawnLines(const MarkupPtr& markup, const bvxgl::SCRenderer& renderer)
{
    // An annotation laid out in its plane keeps its texts' frames.
    if (isLaidOut(fields::markupKind(*markup)))
        return markup->m_texts;
    return facingLines(markup->m_texts, bvxgl::overlay::billboard(renderer));
}

void MarkupRenderer::drawPick(const Pick& pick) const
{
    bvxgl::overlay::SceneRows rows;
    rows.rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    rows.strip = bvx::schema<bvxgl::SCStripRenderer>(m_document);
    rows.list = bvx::schema<bvxgl::SCListRenderer>(m_document);
    switch (kindOf(pick)) {
    case PICK_NAMED: {
        auto markup = bvx::schema<bvxgl::SCMarkup>(m_document);
        auto clipping = bvx::schema<bvxgl::SCClipping>(m_document);
        if (markup && !markup->snapMarker && clipping)
            bvxgl::overlay::drawProfileSegment(clipping, pick.second);
        break;
    }
    case PICK_EDGE:
    case PICK_FACE: {
        // A face or an edge is part of the model: what lies in front of it hides its highlight
        // as it hides the entity itself (the markups themselves are drawn over everything).
        glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT | GL_ENABLE_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        if (kindOf(pick) == PICK_EDGE) {
            rows.drawEdge(pick.second);
        } else {
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-1.0f, 1.0f);
            rows.drawFace(pick.second);
        }
        glPopAttrib();
        break;
    }
    default:
        break;
    }
}

void MarkupRenderer::drawStored(const MarkupPtr& markup, const bvxgl::SCRenderer& renderer, const Matrix& facing,
                                bool dimension) const
{
    using bvxgl::overlay::LeafCache;
    m_cache->draw(*m_factory, renderer, m_font, markup, facing, true,
                  LeafCache::LINES | LeafCache::FILLS | (dimension ? LeafCache::LABEL : 0u));
    if (!dimension)
        drawTexts(markup, renderer);
    if (!markup->m_markers.empty())
        bvxgl::overlay::drawDots(markup->m_markers);
}

void MarkupRenderer::render() const
{
    auto markup = bvx::schema<bvxgl::SCMarkup>(m_document);
    auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document);
    if (!markup || !rt || !renderer || !m_factory)
        return;
    if (renderer->viewMoving && renderer->renderMode != bvxgl::WIREFRAME)
        return;
    m_cache->prune();
    const Colours colours = coloursOf(m_document);
    auto clipping = bvx::schema<bvxgl::SCClipping>(m_document);

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);

    auto& hover = fields::hoverPicks(*markup);
    if (!hover.empty()) {
        glEnable(GL_CULL_FACE);
        glColor3f(colours.third[0], colours.third[1], colours.third[2]);
        glLineWidth(3.0f);
        for (int i = 0; i < hover.size(); ++i)
            drawPick(hover.getValue(i));
        glDisable(GL_CULL_FACE);
    }

    bool storedPicked = false;
    std::unordered_set<const bvxgl::MeasureRT*> selected;
    auto& picked = fields::pickedEntities(*markup);
    if (!picked.empty()) {
        glColor3f(colours.third[0], colours.third[1], colours.third[2]);
        glLineWidth(2.0f);
        for (int i = 0; i < picked.size(); ++i) {
            const Pick p = picked.getValue(i);
            if (kindOf(p) == PICK_FACE) {
                glEnable(GL_CULL_FACE);
                drawPick(p);
                glDisable(GL_CULL_FACE);
            } else if (kindOf(p) == PICK_EDGE) {
                drawPick(p);
            } else if (kindOf(p) == PICK_NAMED) {
                const auto it = fields::markupsByName(*markup).find(static_cast<unsigned>(p.second));
                if (it == fields::markupsByName(*markup).end() || !it->second || !it->second->shown)
                    continue;
                storedPicked = true;
                const MarkupPtr& m = it->second;
                // The markup itself is drawn with the stored ones, in the selection colour.
                selected.insert(m.get());
                for (int j = 0; j < m->m_entities.size(); ++j)
                    drawPick(m->m_entities.getValue(j));
            }
        }
    }

    const auto& leader = fields::leaderPoints(*markup);
    if (!leader.empty()) {
        glColor3f(colours.second[0], colours.second[1], colours.second[2]);
        bvxgl::overlay::drawDots(leader);
    }

    glColor4fv(colours.first.data());
    const auto& list = fields::markupList(*markup);
    if (!list.empty()) {
        const Matrix facing = bvxgl::overlay::billboard(*renderer);
        glLineWidth(2.0f);
        bvxglutils::ClipplaneUtils::disableClipPlanes(clipping);
        // Dimension-like markups first, in list order.
        for (const MarkupPtr& m : list)
            if (m && !fields::moving(*m) && m->shown && !isColoured(*m) && !selected.count(m.get()))
                drawStored(m, *renderer, facing, true);
        // Notes by colour group.
        const auto& palette = fields::palette(*markup);
        const auto& groups = fields::colourHierarchy(*markup);
        for (int c = 0; c < groups.size(); ++c) {
            bool coloured = false;
            for (int position : groups.getValue(c)) {
                if (position < 0 || position >= static_cast<int>(list.size()) || !list[static_cast<std::size_t>(position)])
                    continue;
                const MarkupPtr& m = list[static_cast<std::size_t>(position)];
                if (!coloured && fields::colourIndex(*m) != -1) {
                    if (c < static_cast<int>(palette.size()))
                        glColor4fv(palette[static_cast<std::size_t>(c)].data());
                    coloured = true;
                }
                if (!fields::moving(*m) && m->shown && isColoured(*m) && !selected.count(m.get()))
                    drawStored(m, *renderer, facing, false);
            }
        }
        // Selected markups last, over the others, with the renderers they keep; one being
        // dragged is drawn as it is re-shaped (its preview is not drawn then).
        if (!selected.empty()) {
            const Plane highlight = bvxgl::manip::highlightColour(renderer);
            glColor4fv(highlight.data());
            for (const MarkupPtr& m : list)
                if (m && m->shown && selected.count(m.get()))
                    drawStored(m, *renderer, facing, !isColoured(*m));
        }
        bvxglutils::ClipplaneUtils::enableClipPlanes(clipping);
    }

    glEnable(GL_LIGHTING);
    if (!storedPicked) {
        if (fields::previewPolyline(*markup)) {
            bvxgl::PLMaterialRenderer material(Plane(colours.first[0], colours.first[1], colours.first[2], 0.6f), false);
            glColor4f(colours.first[0], colours.first[1], colours.first[2], 0.6f);
            draw(fields::previewPolyline(*markup));
        }
        glColor4fv(colours.first.data());
        draw(fields::previewMesh(*markup));
        draw(fields::previewText(*markup));
    }
    if (markup->snapMarker) {
        bvxgl::PLMaterialRenderer material(colours.second, false);
        glColor4fv(colours.second.data());
        draw(markup->snapMarker);
    }
    glPopAttrib();
}

void MarkupRenderer::pick(std::shared_ptr<bvxgl::NamesInitializer> names, std::shared_ptr<bvxsg::IPairVisitor> visitor)
{
    auto markup = bvx::schema<bvxgl::SCMarkup>(m_document);
    auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document);
    if (!markup || !names || !visitor || !m_factory || !renderer)
        return;
    auto clipping = bvx::schema<bvxgl::SCClipping>(m_document);
    bvxglutils::ClipplaneUtils::disableClipPlanes(clipping);
    auto& byName = fields::markupsByName(*markup);
    byName.clear();
    // Drawn over the model, so picked over it too.
    glPushAttrib(GL_ENABLE_BIT | GL_POINT_BIT | GL_LINE_BIT);
    glDisable(GL_DEPTH_TEST);
    glPointSize(10.0f);
    glLineWidth(1.5f);
    const Matrix facing = bvxgl::overlay::billboard(*renderer);
    for (const MarkupPtr& m : fields::markupList(*markup)) {
        if (!m)
            continue;
        const unsigned int name = names->get();
        visitor->pre(static_cast<int>(name));
        m_cache->draw(*m_factory, *renderer, m_font, m, facing, true, bvxgl::overlay::LeafCache::LINES);
        drawTexts(m, *renderer);
        // The box of each line too: a label is found anywhere on it, not only on its strokes.
        for (const bvxsg::Text& line : drawnLines(m, *renderer)) {
            const Matrix& p = line.placement;
            auto corner = [&](float x, float y) {
                glVertex3f(p[0] * x + p[4] * y + p[12], p[1] * x + p[5] * y + p[13], p[2] * x + p[6] * y + p[14]);
            };
            const float w = line.width > 0.0f ? line.width : line.height * static_cast<float>(line.length());
            glBegin(GL_QUADS);
            corner(0, 0);
            corner(w, 0);
            corner(w, line.height);
            corner(0, line.height);
            glEnd();
        }
        byName[name] = m;
        visitor->post(static_cast<int>(name));
    }
    glPopAttrib();
    bvxglutils::ClipplaneUtils::enableClipPlanes(clipping);
}

void MarkupRenderer::choose(const bvxgl::FilterResult& result) const
{
    auto markup = bvx::schema<bvxgl::SCMarkup>(m_document);
    if (!markup)
        return;
    if (result.objects.empty()) {
        fields::previewPolyline(*markup).reset();
        return;
    }
    const auto it = fields::markupsByName(*markup).find(static_cast<unsigned>(result.objects.front()));
    if (it != fields::markupsByName(*markup).end() && it->second && hasLines(it->second) && m_factory)
        fields::previewPolyline(*markup) = m_factory->createPolylineRenderer(it->second->m_polyline);
}

} // namespace bvxmarkup
