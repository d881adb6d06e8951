#include "TouchRenderers.h"

#include "SCTouchMarkup.h"

#include "framework/SchemaOf.h"

#include <GL/gl.h>

#include <algorithm>

namespace bvxtouch {

namespace {

std::shared_ptr<SCTouchMarkup> markupOf(const std::shared_ptr<bvx::IDocument>& document)
{
    return bvx::schema<SCTouchMarkup>(document);
}

} // namespace

TouchPLRenderer::TouchPLRenderer(std::shared_ptr<bvx::IDocument> document) : m_document(std::move(document)) {}

void TouchPLRenderer::render() const
{
    const auto markup = markupOf(m_document);
    if (!markup)
        return;
    for (const TouchStroke& stroke : markup->strokes)
        for (const auto& line : stroke.polylines) {
            if (!line || line->points.empty())
                continue;
            glLineWidth(stroke.lineWidth);
            glColor3f(stroke.color[0], stroke.color[1], stroke.color[2]);
            glEnableClientState(GL_VERTEX_ARRAY);
            glVertexPointer(3, GL_FLOAT, 12, line->points.data());
            const auto& s = line->starts;
            const int count = static_cast<int>(line->points.size());
            for (std::size_t i = 0; i + 1 < s.size(); ++i) {
                // A strip list that runs outside the points (a damaged stroke) draws what lies inside.
                const int first = s[i];
                const int last = std::min(s[i + 1], count);
                if (first >= 0 && last - first >= 2)
                    glDrawArrays(GL_LINE_STRIP, first, last - first);
            }
            glDisableClientState(GL_VERTEX_ARRAY);
        }
}

TouchMarkupPostRenderer::TouchMarkupPostRenderer(std::shared_ptr<bvx::IDocument> document)
    : m_document(document), m_strokes(std::make_shared<TouchPLRenderer>(document))
{
}

void TouchMarkupPostRenderer::render() const
{
    const auto markup = markupOf(m_document);
    if (!markup)
        return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_EMISSION);
    glLineWidth(markup->lineWidth);
    if (!markup->pendingPoints.empty() && isBrushMode(markup->mode)) {
        glBegin(GL_LINE_STRIP);
        for (const auto& p : markup->pendingPoints) {
            glColor3f(markup->color[0], markup->color[1], markup->color[2]);
            glVertex3f(p[0], p[1], p[2]);
        }
        glEnd();
    }
    m_strokes->render();
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    glDisable(GL_COLOR_MATERIAL);
    glPopAttrib();
}

} // namespace bvxtouch
