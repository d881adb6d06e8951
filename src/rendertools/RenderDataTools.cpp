#include "rendertools/RenderDataTools.h"
#include "rendertools/MatrixDraw.h"

#include "rendertools/ImageData.h"
#include "rendertools/ImageReader.h"

#include "data/Font.h"
#include "data/IndexInfo.h"
#include "data/Mesh.h"
#include "data/Polyline.h"
#include "data/PrimitiveInfo.h"
#include "data/SCScene.h"
#include "data/SCSceneRes.h"
#include "data/Text.h"
#include "data/Texture.h"
#include "data/VertexInfo.h"
#include "platform/TextCodec.h"
#include "rendermodel/Font.h"
#include "rendermodel/ICanvas.h"
#include "rendermodel/IPickCanvas.h"
#include "rendermodel/IRenderCallback.h"
#include "rendermodel/IRenderer.h"
#include "rendermodel/IRendererFactory.h"
#include "rendermodel/LeafRenderers.h"
#include "rendermodel/SCRenderLists.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/SceneRenderers.h"

#include <GL/glew.h>

#include <cstdio>
#include <filesystem>

namespace bvxglutils {
namespace {

// Stands for a texture that could not be loaded: binds no texture, so the appearance draws
// untextured instead of with whatever texture was bound before.
class MissingTextureRenderer : public bvxgl::IRenderer
{
public:
    void render() const override { glBindTexture(GL_TEXTURE_2D, 0); }
};

const std::shared_ptr<bvxgl::IRenderer>& missingTexture()
{
    static const std::shared_ptr<bvxgl::IRenderer> placeholder = std::make_shared<MissingTextureRenderer>();
    return placeholder;
}

// The file a texture names: relative paths below the model's folder; none without a folder.
std::wstring resolveTexturePath(const std::wstring& path, const std::wstring& modelFolder)
{
    if (path.empty())
        return std::wstring();
    const std::filesystem::path p(bvxsys::toUtf8(path));
    if (p.is_absolute())
        return path;
    if (modelFolder.empty())
        return std::wstring();
    return bvxsys::fromUtf8((std::filesystem::path(bvxsys::toUtf8(modelFolder)) / p).lexically_normal().string());
}

// Appends one texture renderer per texture of the column from the list's length on.
void buildTextures(bvxgl::IRendererFactory& factory,
                   const bvxsg::Container<int, std::shared_ptr<bvxsg::Texture>>& textures,
                   RenderDataTools::RendererList& list, const std::wstring& modelFolder)
{
    ImageReader reader;
    GLint maxSize = 0;
    if (list.size() < static_cast<std::size_t>(textures.size()))
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    list.reserve(static_cast<std::size_t>(textures.size()));
    for (int key = static_cast<int>(list.size()); key < textures.size(); ++key) {
        const std::shared_ptr<bvxsg::Texture>& texture = textures.getValue(key);
        std::shared_ptr<bvxgl::IRenderer> renderer;
        const std::wstring file = texture ? resolveTexturePath(texture->path, modelFolder) : std::wstring();
        std::shared_ptr<ImageData> image = file.empty() ? nullptr : reader.read(file, false);
        if (image && (maxSize <= 0 || (image->width <= maxSize && image->height <= maxSize)))
            renderer = factory.createTextureRenderer(static_cast<unsigned>(image->width),
                                                     static_cast<unsigned>(image->height), 4, image->pixels.get());
        list.push_back(renderer ? renderer : missingTexture());
    }
}

// For key = list length .. column end: list.push_back(make(key)).
template <typename Column, typename Make>
void buildFrom(const Column& column, RenderDataTools::RendererList& list, Make make)
{
    list.reserve(static_cast<std::size_t>(column.size()));
    for (int key = static_cast<int>(list.size()); key < column.size(); ++key)
        list.push_back(make(key));
}

} // namespace

void RenderDataTools::optimize(std::shared_ptr<bvxgl::IRendererFactory>& factory, std::shared_ptr<bvxsg::SCScene>& scene,
                               std::shared_ptr<bvxgl::SCRenderer>& renderer, const std::wstring& modelFolder)
{
    if (!scene || !renderer || !factory)
        return;
    if (renderer->textureRenderers.size() >= static_cast<std::size_t>(scene->textures.size()))
        return;
    buildTextures(*factory, scene->textures, renderer->textureRenderers, modelFolder);
}

void RenderDataTools::optimize(std::shared_ptr<bvxgl::IRendererFactory>& factory, std::shared_ptr<bvxsg::SCScene>& scene,
                               std::shared_ptr<bvxgl::SCStripRenderer>& strip)
{
    if (!scene || !strip || !factory)
        return;
    bvxgl::IRendererFactory& f = *factory;
    buildFrom(scene->meshes, strip->meshRenderers,
              [&](int key) { return f.createMeshRenderer(scene->meshes.getValue(key)); });
    buildFrom(scene->polylines, strip->polylineRenderers,
              [&](int key) { return f.createPolylineRenderer(scene->polylines.getValue(key)); });
}

void RenderDataTools::optimizeInfo(std::shared_ptr<bvxgl::IRendererFactory>& factory,
                                   std::shared_ptr<bvxsg::SCSceneRes>& resources,
                                   std::shared_ptr<bvxgl::SCListRenderer>& list)
{
    if (!resources || !list || !factory)
        return;
    bvxgl::IRendererFactory& f = *factory;
    buildFrom(resources->vertexBuffers, list->vertexInfoRenderers,
              [&](int key) { return f.createVIRenderer(resources->vertexBuffers.getValue(key)); });
    buildFrom(resources->indexBuffers, list->indexInfoRenderers,
              [&](int key) { return f.createIIRenderer(resources->indexBuffers.getValue(key)); });
}

void RenderDataTools::optimizePrimitives(std::shared_ptr<bvxgl::IRendererFactory>& factory,
                                         std::shared_ptr<bvxsg::SCSceneRes>& resources,
                                         std::shared_ptr<bvxgl::SCListRenderer>& list,
                                         const std::wstring& modelFolder)
{
    if (!resources || !list || !factory)
        return;
    bvxgl::IRendererFactory& f = *factory;
    // The callbacks bind the vertex data of each index block from the resource table they were
    // made with, so they are made again for another table: a load that hands a new table over
    // (the part files of an assembly, loaded after its structure was shown) would otherwise
    // leave them reading the first one, and the parts would not be drawn. Lists filled without
    // a callback keep none.
    const bool otherTable = list->callbackResources != resources.get();
    if (list->triangleRenderers.empty() ? !list->triangleCallback || otherTable : list->triangleCallback && otherTable)
        list->triangleCallback = f.createTLRenderCallback(resources, list);
    if (list->lineRenderers.empty() ? !list->lineCallback || otherTable : list->lineCallback && otherTable)
        list->lineCallback = f.createLLRenderCallback(resources, list);
    if (list->pointRenderers.empty() ? !list->pointCallback || otherTable : list->pointCallback && otherTable)
        list->pointCallback = f.createPTRenderCallback(resources, list);
    list->callbackResources = resources.get();
    buildFrom(resources->meshPrimitives, list->triangleRenderers, [&](int key) {
        return f.createTLRenderer(key, resources->meshPrimitives.getValue(key), resources, list);
    });
    buildFrom(resources->polylinePrimitives, list->lineRenderers, [&](int key) {
        return f.createLLRenderer(key, resources->polylinePrimitives.getValue(key), resources, list);
    });
    buildFrom(resources->pointPrimitives, list->pointRenderers, [&](int key) {
        return f.createPTRenderer(key, resources->pointPrimitives.getValue(key), resources, list);
    });
    buildTextures(f, resources->textures, list->textureRenderers, modelFolder);
}

void RenderDataTools::optimizeFonts(const bvxsg::Container<int, bvxsg::Font>& fonts,
                                    std::vector<std::shared_ptr<bvxgl::Font>>& out)
{
    out.reserve(static_cast<std::size_t>(fonts.size()));
    for (int key = static_cast<int>(out.size()); key < fonts.size(); ++key)
        out.push_back(std::make_shared<bvxgl::Font>(fonts.getValue(key)));
}

void RenderDataTools::optimizeTexts(bvxgl::DCHandle dc, const std::vector<std::shared_ptr<bvxgl::Font>>& fonts,
                                    const bvxsg::Container<int, bvxsg::Text>& texts,
                                    const bvxsg::Container<int, int>& textFonts, RendererList& out)
{
    buildFrom(texts, out, [&](int key) -> std::shared_ptr<bvxgl::IRenderer> {
        const int f = key < textFonts.size() ? textFonts.getValue(key) : -1;
        if (f < 0 || static_cast<std::size_t>(f) >= fonts.size() || !fonts[static_cast<std::size_t>(f)])
            return nullptr;   // a font index that names no font: no renderer, the list stays parallel
        return std::make_shared<bvxgl::TextRenderer>(dc, fonts[static_cast<std::size_t>(f)], texts.getValue(key));
    });
}

void RenderDataTools::render(const bvxsg::RuntimeRow& pair,
                             RendererList::const_iterator renderers, std::shared_ptr<bvxgl::IRenderCallback> callback)
{
    glMatrixMode(GL_MODELVIEW);
    const bvxgl::IRenderer* renderer = pair.second >= 0 ? (renderers + pair.second)->get() : nullptr;
    drawUnderMatrix(&pair.first.matrix(), renderer, callback, pair.second);
}

void RenderDataTools::invalidate(std::shared_ptr<bvxgl::SCRenderer> renderer, std::shared_ptr<bvxgl::ICanvas> canvas,
                                 bool pick, bool replace)
{
    if (!renderer)
        return;
    for (const auto& c : renderer->canvases)
        if (c)
            c->Invalidate();
    if (replace) {
        renderer->canvases.clear();
        renderer->canvases.push_back(canvas);
    }
    if (pick && renderer->pickCanvas)
        renderer->pickCanvas->Invalidate();
}

bool RenderDataTools::resizeCanvas(std::shared_ptr<bvxgl::SCRenderer> renderer, int x, int y, int width, int height)
{
    if (!renderer)
        return false;
    const auto ux = static_cast<unsigned>(x), uy = static_cast<unsigned>(y);
    const auto uw = static_cast<unsigned>(width), uh = static_cast<unsigned>(height);
    for (const auto& c : renderer->canvases)
        if (c)
            c->OnSize(ux, uy, uw, uh);
    if (renderer->pickCanvas) {
        renderer->pickCanvas->OnSize(ux, uy, uw, uh);
        renderer->pickCanvas->Invalidate();
    }
    return !renderer->canvases.empty();
}

void RenderDataTools::cleanup(std::shared_ptr<bvxgl::SCRenderer> renderer)
{
    if (!renderer)
        return;
    renderer->axesRenderer.reset();
    renderer->backgroundRenderer.reset();
    renderer->cameraRenderer.reset();
    renderer->lightsRenderer.reset();
    renderer->renderContext.reset();
}

namespace {

std::shared_ptr<bvxgl::Lights> makeLights(const bvxmath::Tuple<float, 4> (&v)[6])
{
    auto lights = std::make_shared<bvxgl::Lights>();
    lights->ambient = v[0];
    lights->diffuse = v[1];
    lights->specular = v[2];
    lights->ambient2 = v[3];
    lights->position1 = v[4];
    lights->position2 = v[5];
    return lights;
}

typedef bvxmath::Tuple<float, 4> T4;

} // namespace

std::shared_ptr<bvxgl::Lights> RenderDataTools::createDefault()
{
    const T4 v[6] = {T4(0.1f, 0.1f, 0.1f, 1.0f), T4(0.4f, 0.4f, 0.4f, 1.0f), T4(1.0f, 1.0f, 1.0f, 1.0f),
                     T4(0.0f, 0.0f, 0.0f, 0.0f), T4(1.0f, 1.0f, 0.0f, 0.0f), T4(0.0f, 0.0f, -1.0f, 0.0f)};
    return makeLights(v);
}

std::shared_ptr<bvxgl::Lights> RenderDataTools::createLightsForShader()
{
    const T4 v[6] = {T4(0.2f, 0.2f, 0.2f, 1.0f), T4(0.6f, 0.6f, 0.6f, 1.0f), T4(0.8f, 0.8f, 0.8f, 1.0f),
                     T4(0.0f, 0.0f, 0.0f, 0.0f), T4(0.0f, 0.0f, 0.5f, 0.0f), T4(1.0f, 1.0f, 0.5f, 0.0f)};
    return makeLights(v);
}

bool RenderDataTools::hasGLSLSupport()
{
    for (const char* ext : {"GL_ARB_fragment_shader", "GL_ARB_vertex_shader", "GL_ARB_shader_objects"})
        if (glewGetExtension(ext) != 1)
            return false;
    return true;
}

bool RenderDataTools::hasGeometryShaderSupport() { return glewGetExtension("GL_EXT_geometry_shader4") == 1; }
bool RenderDataTools::hasShaderModel4() { return glewGetExtension("GL_EXT_gpu_shader4") == 1; }
bool RenderDataTools::isFBOSupported() { return GLEW_ARB_framebuffer_object != 0; }
bool RenderDataTools::isPBOSupported() { return GLEW_ARB_pixel_buffer_object != 0; }

bool RenderDataTools::isMissingTexture(const std::shared_ptr<bvxgl::IRenderer>& renderer)
{
    return renderer == missingTexture();
}

void RenderDataTools::saveBMP(std::string path, int width, int height, unsigned char* pixels, unsigned int size)
{
    if (size > 0xFFFFFFFFu - 54u || (size > 0 && !pixels))
        return;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    unsigned char head[54] = {};
    unsigned char* p = head;
    auto put = [&p](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            *p++ = static_cast<unsigned char>(v >> (8 * i));
    };
    put(0x4D42, 2);
    put(size + 54u, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(static_cast<std::uint32_t>(width), 4);
    put(static_cast<std::uint32_t>(height), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(size, 4);
    for (int i = 0; i < 4; ++i)
        put(0, 4);   // resolution x and y, colours used, important colours
    bool ok = std::fwrite(head, 1, sizeof head, file) == sizeof head;
    if (ok && size > 0)
        ok = std::fwrite(pixels, 1, size, file) == size;
    const bool closed = std::fclose(file) == 0;
    if (!ok || !closed)
        std::remove(path.c_str());   // no half-written bitmap stays behind
}

} // namespace bvxglutils
