// Glue between a document's scene tables and its renderer tables: incremental building of
// leaf renderers, canvas upkeep, the standard light sets, OpenGL capability tests and a
// bitmap writer.
#pragma once

#include "rendertools/rendertools_export.h"

#include "data/Container.h"
#include "data/PairT.h"
#include "data/RowMatrix.h"
#include "math/Tuple.h"
#include "rendermodel/Handles.h"

#include <memory>
#include <string>
#include <vector>

namespace bvxsg {
class Font;
class SCScene;
class SCSceneRes;
class Text;
}
namespace bvxgl {
class Font;
class ICanvas;
class IRenderCallback;
class IRenderer;
class IRendererFactory;
class Lights;
class SCListRenderer;
class SCRenderer;
class SCStripRenderer;
}

namespace bvxglutils {

class RENDERTOOLS_API RenderDataTools
{
public:
    typedef std::vector<std::shared_ptr<bvxgl::IRenderer>> RendererList;

    // Every builder starts at the first scene entry that has no renderer yet and appends one
    // entry per scene entry, so that entry i of a list belongs to key i. A texture that cannot
    // be read (or is larger than the driver allows) gets a placeholder renderer that binds no
    // texture. Relative texture paths are taken from modelFolder; without one they are refused.

    // Texture renderers of the scene's textures into the renderer schema.
    static void optimize(std::shared_ptr<bvxgl::IRendererFactory>& factory, std::shared_ptr<bvxsg::SCScene>& scene,
                         std::shared_ptr<bvxgl::SCRenderer>& renderer, const std::wstring& modelFolder = L"");
    // Mesh and polyline renderers into the strip schema.
    static void optimize(std::shared_ptr<bvxgl::IRendererFactory>& factory, std::shared_ptr<bvxsg::SCScene>& scene,
                         std::shared_ptr<bvxgl::SCStripRenderer>& strip);
    // Vertex-block and index-block renderers into the list schema.
    static void optimizeInfo(std::shared_ptr<bvxgl::IRendererFactory>& factory,
                             std::shared_ptr<bvxsg::SCSceneRes>& resources,
                             std::shared_ptr<bvxgl::SCListRenderer>& list);
    // Render callbacks (once), primitive renderers and texture renderers into the list schema.
    static void optimizePrimitives(std::shared_ptr<bvxgl::IRendererFactory>& factory,
                                   std::shared_ptr<bvxsg::SCSceneRes>& resources,
                                   std::shared_ptr<bvxgl::SCListRenderer>& list,
                                   const std::wstring& modelFolder = L"");
    static void optimizeFonts(const bvxsg::Container<int, bvxsg::Font>& fonts,
                              std::vector<std::shared_ptr<bvxgl::Font>>& out);
    // A text whose font index names no font gets an empty entry.
    static void optimizeTexts(bvxgl::DCHandle dc, const std::vector<std::shared_ptr<bvxgl::Font>>& fonts,
                              const bvxsg::Container<int, bvxsg::Text>& texts,
                              const bvxsg::Container<int, int>& textFonts, RendererList& out);

    // Draws renderer pair.second of the list under the pair's matrix, inside the callback.
    static void render(const bvxsg::RuntimeRow& pair,
                       RendererList::const_iterator renderers, std::shared_ptr<bvxgl::IRenderCallback> callback);

    // Invalidates every canvas; replace makes canvas the only one; pick also invalidates the
    // pick canvas.
    static void invalidate(std::shared_ptr<bvxgl::SCRenderer> renderer, std::shared_ptr<bvxgl::ICanvas> canvas,
                           bool pick, bool replace);
    // True when the schema has a canvas; the pick canvas is resized and invalidated as well.
    static bool resizeCanvas(std::shared_ptr<bvxgl::SCRenderer> renderer, int x, int y, int width, int height);
    // Releases the scene renderers and the render context of the schema.
    static void cleanup(std::shared_ptr<bvxgl::SCRenderer> renderer);

    static std::shared_ptr<bvxgl::Lights> createDefault();
    static std::shared_ptr<bvxgl::Lights> createLightsForShader();

    // Need a current context with GLEW initialised. hasGLSLSupport reports on standard output.
    static bool hasGLSLSupport();
    static bool isFBOSupported();
    // Pixel-pack buffers (GL_ARB_pixel_buffer_object), which the pixel-buffer pick canvas uses.
    static bool isPBOSupported();

    // A 24-bit bitmap file of bottom-up, 4-byte padded rows given by the caller.
    static void saveBMP(std::string path, int width, int height, unsigned char* pixels, unsigned int size);

    // True for the placeholder that stands for a texture that could not be loaded.
    static bool isMissingTexture(const std::shared_ptr<bvxgl::IRenderer>& renderer);

    RenderDataTools& operator=(const RenderDataTools&) { return *this; }

private:
    static bool hasGeometryShaderSupport();
    static bool hasShaderModel4();
};

} // namespace bvxglutils
