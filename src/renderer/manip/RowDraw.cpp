#include "renderer/manip/RowDraw.h"

#include "data/SCSceneRes.h"
#include "rendertools/MatrixDraw.h"

#include "rendermodel/IRenderCallback.h"
#include "rendermodel/IRenderer.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/Settings.h"

#include <GL/gl.h>

#include <vector>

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

ClipPlanesOff::ClipPlanesOff()
{
    for (int i = 0; i < 3; ++i) {
        m_enabled[i] = glIsEnabled(static_cast<GLenum>(GL_CLIP_PLANE0 + i)) == GL_TRUE;
        glDisable(static_cast<GLenum>(GL_CLIP_PLANE0 + i));
    }
}

ClipPlanesOff::~ClipPlanesOff()
{
    for (int i = 0; i < 3; ++i)
        if (m_enabled[i])
            glEnable(static_cast<GLenum>(GL_CLIP_PLANE0 + i));
}

void drawWithPmiUncut(bvxsg::Container<int, unsigned char>& flags, const bvxsg::Container<int, int>& pmiKeys,
                      const std::function<void()>& pass)
{
    bool clipped = false;
    for (int i = 0; i < 3 && !clipped; ++i)
        clipped = glIsEnabled(static_cast<GLenum>(GL_CLIP_PLANE0 + i)) == GL_TRUE;
    if (!clipped) {
        pass();
        return;
    }
    // The drawn rows, split by whether they draw PMI.
    std::vector<int> pmiRows, otherRows;
    const int rows = flags.size();
    for (int r = 0; r < rows; ++r) {
        if (!(flags.getValue(r) & bvxsg::ROW_DRAWN))
            continue;
        const bool pmi = r < pmiKeys.size() && pmiKeys.getValue(r) >= 0;
        (pmi ? pmiRows : otherRows).push_back(r);
    }
    const auto mark = [&flags](const std::vector<int>& list, bool drawn) {
        for (int r : list) {
            const unsigned char f = flags.getValue(r);
            flags.setValue(r,
                           static_cast<unsigned char>(drawn ? f | bvxsg::ROW_DRAWN : f & ~bvxsg::ROW_DRAWN));
        }
    };
    if (pmiRows.empty()) {
        pass();
        return;
    }
    mark(pmiRows, false);
    pass();
    mark(otherRows, false);
    mark(pmiRows, true);
    {
        const ClipPlanesOff off;
        pass();
    }
    mark(otherRows, true);
}

} // namespace manip
} // namespace bvxgl
