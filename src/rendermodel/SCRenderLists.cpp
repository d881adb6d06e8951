#include "rendermodel/SCRenderLists.h"

#include "data/SchemaIds.h"
#include "rendermodel/IRenderCallback.h"
#include "rendermodel/IRenderer.h"

namespace bvxgl {

SCStripRenderer::SCStripRenderer() : bvxsg::Schema(bvxsg::SID_STRIP_RENDERER) {}
SCStripRenderer::SCStripRenderer(const SCStripRenderer&) = default;
SCStripRenderer& SCStripRenderer::operator=(const SCStripRenderer&) = default;
SCStripRenderer::~SCStripRenderer() = default;

short SCStripRenderer::type() const { return typeId(); }

void SCStripRenderer::cleanup()
{
    meshRenderers.clear();
    polylineRenderers.clear();
    pointRenderers.clear();
    textRenderers.clear();
}

SCListRenderer::SCListRenderer() : bvxsg::Schema(bvxsg::SID_LIST_RENDERER) {}
SCListRenderer::SCListRenderer(const SCListRenderer&) = default;
SCListRenderer& SCListRenderer::operator=(const SCListRenderer&) = default;
SCListRenderer::~SCListRenderer() = default;

short SCListRenderer::type() const { return typeId(); }

void SCListRenderer::cleanup()
{
    vertexInfoRenderers.clear();
    indexInfoRenderers.clear();
    triangleRenderers.clear();
    lineRenderers.clear();
    pointRenderers.clear();
    textRenderers.clear();
    triangleCallback.reset();
    lineCallback.reset();
    fourthCallback.reset();
    pointCallback.reset();
    callbackResources = nullptr;
}

const short SCRenderer2D::RENDERER_SCHEMA_TYPE = bvxsg::SID_RENDERER_2D;

SCRenderer2D::SCRenderer2D() : bvxsg::Schema(RENDERER_SCHEMA_TYPE) {}
SCRenderer2D::SCRenderer2D(const SCRenderer2D&) = default;
SCRenderer2D& SCRenderer2D::operator=(const SCRenderer2D&) = default;
SCRenderer2D::~SCRenderer2D() = default;

short SCRenderer2D::type() const { return typeId(); }

void SCRenderer2D::cleanup()
{
    firstRenderers.clear();
    secondRenderers.clear();
}

} // namespace bvxgl
