#pragma once
// The renderer factory: makes every leaf renderer, choosing at each call the vertex-buffer
// class when the current GL offers OpenGL 1.4 (as GLEW reports it) and the client-array /
// display-list class otherwise. It has no state.
#include "rendermodel/IRendererFactory.h"
#include "rendermodel/rendermodel_export.h"

namespace bvxgl {

class RENDERMODEL_API RFactory : public IRendererFactory
{
public:
    std::shared_ptr<IRenderer> createTLRenderer(const int& index, const bvxsg::PrimitiveInfo& primitive,
                                                std::shared_ptr<bvxsg::SCSceneRes> resources,
                                                std::shared_ptr<SCListRenderer> renderers) override;
    std::shared_ptr<IRenderer> createMeshRenderer(std::shared_ptr<bvxsg::Mesh> mesh) override;
    std::shared_ptr<IRenderer> createLLRenderer(const int& index, const bvxsg::PrimitiveInfo& primitive,
                                                std::shared_ptr<bvxsg::SCSceneRes> resources,
                                                std::shared_ptr<SCListRenderer> renderers) override;
    std::shared_ptr<IRenderer> createPolylineRenderer(std::shared_ptr<bvxsg::Polyline> polyline) override;
    std::shared_ptr<IRenderer> createPTRenderer(const int& index, const bvxsg::PrimitiveInfo& primitive,
                                                std::shared_ptr<bvxsg::SCSceneRes> resources,
                                                std::shared_ptr<SCListRenderer> renderers) override;
    std::shared_ptr<IRenderer> createVertexRenderer(bvxmath::Tuple<float, 3> point) override;
    std::shared_ptr<IRenderer> createBackgroundRenderer(std::shared_ptr<IRenderer> geometry) override;
    std::shared_ptr<IRenderer> createCameraRenderer(std::shared_ptr<Camera> camera) override;
    std::shared_ptr<IRenderer> createLightsRenderer(std::shared_ptr<Lights> lights) override;
    std::shared_ptr<IRenderer> createTextureRenderer(unsigned int width, unsigned int height,
                                                     unsigned char components, unsigned char* pixels) override;
    std::shared_ptr<IRenderer> createTextureRenderer(unsigned int textureId) override;
    std::shared_ptr<IRenderer> createVIRenderer(std::shared_ptr<bvxsg::VertexInfo> vertices) override;
    std::shared_ptr<IRenderer> createIIRenderer(std::shared_ptr<bvxsg::IndexInfo> indices) override;
    std::shared_ptr<IRenderer> createTextRenderer(DCHandle dc, std::shared_ptr<Font> font,
                                                  const bvxsg::Text& text) override;
    std::shared_ptr<IRenderCallback> createTLRenderCallback(std::shared_ptr<bvxsg::SCSceneRes> resources,
                                                            std::shared_ptr<SCListRenderer> renderers) override;
    std::shared_ptr<IRenderCallback> createLLRenderCallback(std::shared_ptr<bvxsg::SCSceneRes> resources,
                                                            std::shared_ptr<SCListRenderer> renderers) override;
    std::shared_ptr<IRenderCallback> createPTRenderCallback(std::shared_ptr<bvxsg::SCSceneRes> resources,
                                                            std::shared_ptr<SCListRenderer> renderers) override;

    // Whether the classes made now are the vertex-buffer ones: with GLEW's OpenGL 1.4 flag, on a
    // hardware renderer; a software rasteriser (llvmpipe, softpipe, swrast) draws from the
    // document's arrays unless buffers on software are set.
    static bool usesVertexBuffers();
    // Buffer objects on a software rasteriser too (the tests of those classes draw with them).
    static void setBuffersOnSoftware(bool on);
};

RENDERMODEL_API std::shared_ptr<IRendererFactory> createRendererFactory();

} // namespace bvxgl
