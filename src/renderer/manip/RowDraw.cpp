#include "renderer/manip/RowDraw.h"

#include "data/SCSceneRes.h"
#include "rendertools/MatrixDraw.h"

#include "rendermodel/IRenderCallback.h"
#include "rendermodel/IRenderer.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/Settings.h"

#include <GL/gl.h>

namespace bvxgl {
namespace manip {

RowRenderers rowRenderers(const std::shared_ptr<SCStripRenderer>& strip,
                          const std::shared_ptr<SCListRenderer>& lists, RowKindGL kind)
{
    RowRenderers r;
    if (strip) {
        r.list = kind == RowKindGL::Mesh ? &strip->meshRenderers
                 : kind == RowKindGL::Polyline ? &strip->polylineRenderers
                                               : &strip->textRenderers;
    } else if (lists) {
        switch (kind) {
        case RowKindGL::Mesh: r.list = &lists->triangleRenderers; r.callback = lists->triangleCallback; break;
        case RowKindGL::Polyline: r.list = &lists->lineRenderers; r.callback = lists->lineCallback; break;
        case RowKindGL::Text: r.list = &lists->textRenderers; break;
        }
    }
    return r;
}

void drawRow(const RowRenderers& renderers, const bvxsg::RuntimeRow& row, unsigned char flags)
{
    const int index = row.second;
    if (!renderers.list || index < 0 || index >= static_cast<int>(renderers.list->size()))
        return;
    const auto& renderer = (*renderers.list)[static_cast<std::size_t>(index)];
    if (!renderer)
        return;
    const bool transformed = (flags & bvxsg::ROW_TRANSFORMED) != 0;
    bvxglutils::drawUnderMatrix(transformed ? &row.first.matrix() : nullptr, renderer.get(), renderers.callback, index);
}

std::unique_ptr<bvxglutils::IParallelToScreenOrigin> rowOrigins(const std::shared_ptr<bvxsg::SCSceneRes>& res,
                                                                RowKindGL kind)
{
    if (!res)
        return nullptr;
    switch (kind) {
    case RowKindGL::Mesh:
        return std::make_unique<bvxglutils::PrimitiveInfoParallelToScreenOrigin>(res->meshPrimitives.begin());
    case RowKindGL::Polyline:
        return std::make_unique<bvxglutils::PrimitiveInfoParallelToScreenOrigin>(res->polylinePrimitives.begin());
    case RowKindGL::Text:
        return std::make_unique<bvxglutils::TextParallelToScreenOrigin>(res->texts.begin());
    }
    return nullptr;
}

bvxmath::Tuple<float, 4> highlightColour(const std::shared_ptr<SCRenderer>& renderer)
{
    if (renderer && renderer->settings)
        return renderer->settings->highlightColor;
    return bvxmath::Tuple<float, 4>(1.0f, 0.5f, 0.0f, 1.0f);
}

CullBackFaces::CullBackFaces() : m_enabled(glIsEnabled(GL_CULL_FACE) == GL_TRUE), m_mode(GL_BACK), m_front(GL_CCW)
{
    if (m_enabled)
        glGetIntegerv(GL_CULL_FACE_MODE, &m_mode);
    glGetIntegerv(GL_FRONT_FACE, &m_front);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
}

CullBackFaces::~CullBackFaces()
{
    if (m_enabled)
        glCullFace(static_cast<GLenum>(m_mode));
    else
        glDisable(GL_CULL_FACE);
    glFrontFace(static_cast<GLenum>(m_front));
}

} // namespace manip
} // namespace bvxgl
