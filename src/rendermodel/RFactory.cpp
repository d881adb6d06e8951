#include "rendermodel/RFactory.h"

#include "data/VertexInfo.h"
#include "rendermodel/IndexedRenderers.h"
#include "rendermodel/LeafRenderers.h"
#include "rendermodel/MeshRenderers.h"
#include "rendermodel/SceneRenderers.h"
#include "rendermodel/VertexInfoRenderers.h"

#include <GL/glew.h>

#include <string>

namespace bvxgl {

namespace {

// The VBO class when the GL offers 1.4, else the CL class, made from the same arguments.
template <class VBO, class CL, class Result = IRenderer, class... Args>
std::shared_ptr<Result> choose(Args&&... args)
{
    if (RFactory::usesVertexBuffers())
        return std::make_shared<VBO>(std::forward<Args>(args)...);
    return std::make_shared<CL>(std::forward<Args>(args)...);
}

} // namespace

namespace {

bool g_buffersOnSoftware = false;

// Whether the current context draws with a software rasteriser, whose buffer objects are copies
// in the same memory.
bool softwareRasteriser()
{
    const GLubyte* name = glGetString(GL_RENDERER);
    if (!name)
        return false;
    const std::string renderer(reinterpret_cast<const char*>(name));
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (renderer.find(software) != std::string::npos)
            return true;
    return false;
}

} // namespace

bool RFactory::usesVertexBuffers()
{
    if (GLEW_VERSION_1_4 == GL_FALSE)
        return false;
    // A software rasteriser draws client arrays from the document's own memory as fast as its
    // buffer objects, which would only copy them (the time to fill them, and the memory twice).
    return g_buffersOnSoftware || !softwareRasteriser();
}

void RFactory::setBuffersOnSoftware(bool on)
{
    g_buffersOnSoftware = on;
}

std::shared_ptr<IRenderer> RFactory::createTLRenderer(const int& index, const bvxsg::PrimitiveInfo& primitive,
                                                      std::shared_ptr<bvxsg::SCSceneRes> resources,
                                                      std::shared_ptr<SCListRenderer> renderers)
{
    return choose<TLVBORenderer, TLCLRenderer>(index, primitive, resources, renderers);
}

std::shared_ptr<IRenderer> RFactory::createMeshRenderer(std::shared_ptr<bvxsg::Mesh> mesh)
{
    return choose<MeshVBORenderer, MeshCLRenderer>(mesh);
}

std::shared_ptr<IRenderer> RFactory::createLLRenderer(const int& index, const bvxsg::PrimitiveInfo& primitive,
                                                      std::shared_ptr<bvxsg::SCSceneRes> resources,
                                                      std::shared_ptr<SCListRenderer> renderers)
{
    return choose<LLVBORenderer, LLCLRenderer>(index, primitive, resources, renderers);
}

std::shared_ptr<IRenderer> RFactory::createPolylineRenderer(std::shared_ptr<bvxsg::Polyline> polyline)
{
    return choose<PolylineVBORenderer, PolylineCLRenderer>(polyline);
}

std::shared_ptr<IRenderer> RFactory::createPTRenderer(const int& index, const bvxsg::PrimitiveInfo& primitive,
                                                      std::shared_ptr<bvxsg::SCSceneRes> resources,
                                                      std::shared_ptr<SCListRenderer> renderers)
{
    return choose<PTVBORenderer, PTCLRenderer>(index, primitive, resources, renderers);
}

std::shared_ptr<IRenderer> RFactory::createVertexRenderer(bvxmath::Tuple<float, 3> point)
{
    return std::make_shared<VertexRenderer>(point);
}

std::shared_ptr<IRenderer> RFactory::createBackgroundRenderer(std::shared_ptr<IRenderer> geometry)
{
    return std::make_shared<BackgroundRenderer>(geometry);
}

std::shared_ptr<IRenderer> RFactory::createCameraRenderer(std::shared_ptr<Camera> camera)
{
    return std::make_shared<CameraRenderer>(camera);
}

std::shared_ptr<IRenderer> RFactory::createLightsRenderer(std::shared_ptr<Lights> lights)
{
    return std::make_shared<LightsRenderer>(lights);
}

std::shared_ptr<IRenderer> RFactory::createTextureRenderer(unsigned int width, unsigned int height,
                                                           unsigned char components, unsigned char* pixels)
{
    return std::make_shared<TextureRenderer>(width, height, components, pixels);
}

std::shared_ptr<IRenderer> RFactory::createTextureRenderer(unsigned int textureId)
{
    return std::make_shared<TextureRenderer>(textureId);
}

std::shared_ptr<IRenderer> RFactory::createVIRenderer(std::shared_ptr<bvxsg::VertexInfo> vertices)
{
    if (!vertices)
        return nullptr;
    switch (vertices->type) {
    case bvxsg::VertexInfo::CONTENT_V: return choose<VIVVBORenderer, VIVCLRenderer>(vertices);
    case bvxsg::VertexInfo::CONTENT_NV: return choose<VINVVBORenderer, VINVCLRenderer>(vertices);
    case bvxsg::VertexInfo::CONTENT_CNV: return choose<VICNVVBORenderer, VICNVCLRenderer>(vertices);
    case bvxsg::VertexInfo::CONTENT_TNV: return choose<VITNVVBORenderer, VITNVCLRenderer>(vertices);
    }
    return nullptr;
}

std::shared_ptr<IRenderer> RFactory::createIIRenderer(std::shared_ptr<bvxsg::IndexInfo> indices)
{
    return choose<IIVBORenderer, IICLRenderer>(indices);
}

std::shared_ptr<IRenderer> RFactory::createTextRenderer(DCHandle dc, std::shared_ptr<Font> font,
                                                        const bvxsg::Text& text)
{
    return std::make_shared<TextRenderer>(dc, font, text);
}

std::shared_ptr<IRenderCallback> RFactory::createTLRenderCallback(std::shared_ptr<bvxsg::SCSceneRes> resources,
                                                                  std::shared_ptr<SCListRenderer> renderers)
{
    return choose<TLVBORenderCallback, TLCLRenderCallback, IRenderCallback>(resources, renderers);
}

std::shared_ptr<IRenderCallback> RFactory::createLLRenderCallback(std::shared_ptr<bvxsg::SCSceneRes> resources,
                                                                  std::shared_ptr<SCListRenderer> renderers)
{
    return choose<LLVBORenderCallback, LLCLRenderCallback, IRenderCallback>(resources, renderers);
}

std::shared_ptr<IRenderCallback> RFactory::createPTRenderCallback(std::shared_ptr<bvxsg::SCSceneRes> resources,
                                                                  std::shared_ptr<SCListRenderer> renderers)
{
    return choose<PTVBORenderCallback, PTCLRenderCallback, IRenderCallback>(resources, renderers);
}

std::shared_ptr<IRendererFactory> createRendererFactory()
{
    return std::make_shared<RFactory>();
}

} // namespace bvxgl
