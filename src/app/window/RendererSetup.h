// The renderer data a view window makes for its document (once per view creation): the
// renderer table with camera, background, lights, clip plane and axes, and the render
// infrastructure table. The document keeps both (BvxsDoc::setRenderSchemas).
#pragma once

#include <memory>

namespace bvxsg {
class IFactory;
class Schema;
}
namespace bvxgl {
class IRenderContext;
class SCRenderer;
class SCRenderInfra;
class Settings;
}

namespace bvxview {

struct RendererParts
{
    std::shared_ptr<bvxgl::SCRenderer> renderer;
    std::shared_ptr<bvxgl::SCRenderInfra> renderInfra;
};

// factory: the document's schema factory (tables it does not make are made directly).
// glslLights: the shader light set (GLSL present and asked for in the settings).
RendererParts makeRendererParts(bvxsg::IFactory* factory, const std::shared_ptr<bvxgl::IRenderContext>& context,
                                const std::shared_ptr<bvxgl::Settings>& settings, bool glslLights);
// Destroys the off-screen context and releases the renderer table's renderers and context.
void releaseRendererParts(const RendererParts& parts);

} // namespace bvxview
