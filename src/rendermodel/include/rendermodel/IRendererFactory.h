// Makes the leaf and scene renderers. Every operation returns a new object.
#pragma once

#include "math/Tuple.h"
#include "rendermodel/Handles.h"
#include "rendermodel/rendermodel_export.h"

#include <memory>

namespace bvxsg {
// Abstract factory through which callers get renderers as shared IRenderer pointers without naming
// the concrete classes. RFactory implements it and chooses at each call between vertex-buffer
// classes and client-array or display-list ones, depending on the current GL. Triangle, line and
// point ranges of a scene have two forms: a renderer for one given range, or an IRenderCallback
// made from just the resources and the renderer list. The remaining operations wrap a single
// object, such as a mesh, a texture or a text.
class IndexInfo;
class Mesh;
class Polyline;
class PrimitiveInfo;
class SCSceneRes;
class Text;
class VertexInfo;
} // namespace bvxsg

namespace bvxgl {

class Camera;
class Font;
class IRenderCallback;
class IRenderer;
class Lights;
class SCListRenderer;

class RENDERMODEL_API IRendererFactory
{
public:
    IRendererFactory();
    IRendererFactory(const IRendererFactory&);
    IRendererFactory& operator=(const IRendererFactory&);
    virtual ~IRendererFactory();

    // Triangle primitive range index of the scene resources.
    virtual std::shared_ptr<IRenderer> createTLRenderer(
        const int& index, const bvxsg::PrimitiveInfo& primitive,
        std::shared_ptr<bvxsg::SCSceneRes> resources,
        std::shared_ptr<SCListRenderer> renderers) = 0;
    virtual std::shared_ptr<IRenderer> createMeshRenderer(std::shared_ptr<bvxsg::Mesh> mesh) = 0;
    // Line primitive range.
    virtual std::shared_ptr<IRenderer> createLLRenderer(
        const int& index, const bvxsg::PrimitiveInfo& primitive,
        std::shared_ptr<bvxsg::SCSceneRes> resources,
        std::shared_ptr<SCListRenderer> renderers) = 0;
    virtual std::shared_ptr<IRenderer> createPolylineRenderer(
        std::shared_ptr<bvxsg::Polyline> polyline) = 0;
    // Point primitive range.
    virtual std::shared_ptr<IRenderer> createPTRenderer(
        const int& index, const bvxsg::PrimitiveInfo& primitive,
        std::shared_ptr<bvxsg::SCSceneRes> resources,
        std::shared_ptr<SCListRenderer> renderers) = 0;
    // The point is fixed at creation: IRenderer has no way to change it, so a moved point needs a
    // new renderer.
    virtual std::shared_ptr<IRenderer> createVertexRenderer(bvxmath::Tuple<float, 3> point) = 0;
    // geometry: the background mesh renderer.
    virtual std::shared_ptr<IRenderer> createBackgroundRenderer(
        std::shared_ptr<IRenderer> geometry) = 0;
    // render() takes no arguments, so the view has to reach the renderer through the camera handed
    // over here.
    virtual std::shared_ptr<IRenderer> createCameraRenderer(std::shared_ptr<Camera> camera) = 0;
    virtual std::shared_ptr<IRenderer> createLightsRenderer(std::shared_ptr<Lights> lights) = 0;
    // components bytes per pixel; pixels: width * height * components bytes.
    virtual std::shared_ptr<IRenderer> createTextureRenderer(unsigned int width,
                                                             unsigned int height,
                                                             unsigned char components,
                                                             unsigned char* pixels) = 0;
    // Draws with an existing GL texture.
    virtual std::shared_ptr<IRenderer> createTextureRenderer(unsigned int textureId) = 0;
    // Empty for content types other than 0-3.
    virtual std::shared_ptr<IRenderer> createVIRenderer(
        std::shared_ptr<bvxsg::VertexInfo> vertices) = 0;
    virtual std::shared_ptr<IRenderer> createIIRenderer(
        std::shared_ptr<bvxsg::IndexInfo> indices) = 0;
    // The text is passed by reference, the font as a shared pointer. A returned renderer may still
    // draw nothing: TextRenderer does so when the font has no face or none of the glyphs could be
    // made.
    virtual std::shared_ptr<IRenderer> createTextRenderer(DCHandle dc, std::shared_ptr<Font> font,
                                                          const bvxsg::Text& text) = 0;
    // Unlike createTLRenderer this takes no index or primitive, so the callback is not tied to one
    // range when it is made.
    virtual std::shared_ptr<IRenderCallback> createTLRenderCallback(
        std::shared_ptr<bvxsg::SCSceneRes> resources,
        std::shared_ptr<SCListRenderer> renderers) = 0;
    // The same for line ranges, paired with createLLRenderer.
    virtual std::shared_ptr<IRenderCallback> createLLRenderCallback(
        std::shared_ptr<bvxsg::SCSceneRes> resources,
        std::shared_ptr<SCListRenderer> renderers) = 0;
    // The same for point ranges, paired with createPTRenderer.
    virtual std::shared_ptr<IRenderCallback> createPTRenderCallback(
        std::shared_ptr<bvxsg::SCSceneRes> resources,
        std::shared_ptr<SCListRenderer> renderers) = 0;
};

} // namespace bvxgl
