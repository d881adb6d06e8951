#include "ModelDisplay.h"
#include "BuiltInCanvas.h"
#include "openroad/RendererCanvasFactories.h"

#include "data/BBox.h"
#include "data/IActionFunctor.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "datatools/BBoxUtils.h"
#include "framework/IDocument.h"
#include "framework/SchemaOf.h"
#include "platform/TextCodec.h"
#include "renderer/CanvasFactory.h"
#include "renderer/SCRenderInfra.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/ICanvas.h"
#include "rendermodel/IPickCanvas.h"
#include "rendermodel/IRenderContext.h"
#include "rendermodel/IRendererFactory.h"
#include "rendermodel/RFactory.h"
#include "rendermodel/SCFactory.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/ImageWriter.h"
#include "rendertools/RenderDataTools.h"

#include <GL/glew.h>

#include <cstring>

namespace bvxopen {

namespace {

// The box of the whole model in world coordinates: the box of the node of every mesh and
// polyline row under the row's matrix. An invalid box when there is none.
bvxsg::BBox modelBox(const bvx::IDocument& document)
{
    auto res = bvx::schema<bvxsg::SCSceneRes>(document);
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(document);
    auto runtime = bvx::schema<bvxsg::SCSceneRT>(document);
    bvxsg::BBox world;
    if (!res || !topo || !runtime)
        return world;
    const auto add = [&](const auto& rows) {
        // Rows of one node under one matrix (a node's many edges) add the same box: it is
        // placed once for each run of them.
        int lastNode = -1;
        const bvxmath::Tuple<float, 16>* lastMatrix = nullptr;
        for (int i = 0; i < rows.rows.size() && i < rows.rowKeys1.size(); ++i) {
            const int node = rows.rowKeys1.getValue(i);
            const bvxmath::Tuple<float, 16>& matrix = rows.rows.getValue(i).first;
            if (lastMatrix && node == lastNode && std::memcmp(matrix.data(), lastMatrix->data(), sizeof matrix) == 0)
                continue;
            lastNode = node;
            lastMatrix = &matrix;
            const int key = node >= 0 && node < topo->nodeBox.size() ? topo->nodeBox.getValue(node) : -1;
            if (key < 0 || key >= res->boxes.size() || !res->boxes.getValue(key).valid)
                continue;
            const bvxsg::BBox box = bvxsgutils::BBoxUtils::transform(matrix, res->boxes.getValue(key));
            world = world.valid ? bvxsgutils::BBoxUtils::expand(world, box) : box;
        }
    };
    add(runtime->mesh);
    add(runtime->polyline);
    return world;
}

// A camera that looks at the box from the front, right and above, fitted to the view.
void aim(bvxgl::SCRenderer& renderer, const bvxsg::BBox& box, unsigned int width, unsigned int height)
{
    bvxmath::Tuple<float, 3> centre(0, 0, 0);
    float radius = 1.0f;
    if (box.valid)
        bvxsgutils::BBoxUtils::getSphere(box, centre, radius);
    if (!(radius > 0))
        radius = 1.0f;
    bvxgl::CameraHelper::init(centre, radius, renderer.camera);
    bvxgl::CameraHelper::setViewport(width, height, renderer.camera);
    const bvxmath::Tuple<float, 3> eye(centre[0] + 2 * radius, centre[1] - 3 * radius, centre[2] + 2 * radius);
    bvxgl::CameraHelper::lookAt(eye, centre, bvxmath::Tuple<float, 3>(0, 0, 1), true, centre, renderer.camera);
}

} // namespace

ModelDisplay::ModelDisplay(const std::wstring& canvasFolder) :
    m_factories(std::make_shared<bvxgl::CanvasFactoryManager>()),
    m_builtIn(std::make_shared<BuiltInCanvasFactory>()),
    m_canvases(std::make_shared<RendererCanvasFactories>(m_factories))
{
    m_plugins = bvxgl::loadCanvasPlugins(canvasFolder, bvxgl::CanvasFactoryCreator(m_factories));
    m_factories->push_back(m_builtIn);
}

ModelDisplay::~ModelDisplay() = default;

std::shared_ptr<bvx::IDocument>
ModelDisplay::viewDocument(const std::shared_ptr<bvxgl::IRenderContext>& context, unsigned int width,
                           unsigned int height)
{
    m_width = width;
    m_height = height;
    auto document = std::make_shared<bvx::DocumentImpl>();
    std::shared_ptr<bvxsg::IFactory> schemas = bvxgl::createFactory();
    auto renderer = std::dynamic_pointer_cast<bvxgl::SCRenderer>(schemas->create(bvxsg::SID_RENDERER));
    if (!renderer)
        renderer = std::make_shared<bvxgl::SCRenderer>();
    std::shared_ptr<bvxgl::IRendererFactory> renderers = bvxgl::createRendererFactory();
    renderer->camera = std::make_shared<bvxgl::Camera>();
    bvxgl::CameraHelper::setViewport(width, height, renderer->camera);
    renderer->cameraRenderer = renderers->createCameraRenderer(renderer->camera);
    renderer->lightsRenderer = renderers->createLightsRenderer(bvxglutils::RenderDataTools::createDefault());
    renderer->renderContext = context;
    document->setSchema(bvxsg::SID_RENDERER, renderer);
    document->setSchema(bvxsg::SID_RENDER_INFRA, std::make_shared<bvxgl::SCRenderInfra>());
    // An empty run-time table, as the program's table factory makes it: the canvas's optimiser
    // (or the built-in canvas) fills its rows over the whole tree.
    document->setSchema(bvxsg::SID_SCENE_RT, std::make_shared<bvxsg::SCSceneRT>());
    document->setSchema(bvxsg::SID_PMI, std::make_shared<bvxsg::SCPmi>());
    return document;
}

bool ModelDisplay::fitView(const std::shared_ptr<bvx::IDocument>& document, std::string& message) const
{
    auto renderer = bvx::schema<bvxgl::SCRenderer>(document);
    if (!renderer || renderer->canvases.empty()) {
        message = "the document has no canvas";
        return false;
    }
    renderer->canvases.front()->OnSize(0, 0, m_width, m_height);
    if (renderer->camera)
        aim(*renderer, modelBox(*document), m_width, m_height);
    return true;
}

bool ModelDisplay::builtInChosen(const std::shared_ptr<bvx::IDocument>& document) const
{
    auto infra = bvx::schema<bvxgl::SCRenderInfra>(document);
    return infra && infra->canvasFactory == m_builtIn;
}

bool ModelDisplay::drawFrame(const std::shared_ptr<bvx::IDocument>& document) const
{
    auto renderer = bvx::schema<bvxgl::SCRenderer>(document);
    if (!renderer || renderer->canvases.empty())
        return false;
    const std::shared_ptr<bvxgl::ICanvas>& canvas = renderer->canvases.front();
    canvas->Invalidate();
    canvas->OnDraw();
    return true;
}

std::vector<unsigned char> readPixels(unsigned int width, unsigned int height)
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    return pixels;
}

bool writePng(const std::vector<unsigned char>& pixels, unsigned int width, unsigned int height,
              const std::string& file, std::string& message)
{
    // The writer takes rows of (width + 4) / 4 * 4 pixels, as the back-buffer reader gives them.
    const std::size_t stride = static_cast<std::size_t>((width + 4) / 4 * 4) * 4;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    if (pixels.size() < row * height) {
        message = "too few pixels";
        return false;
    }
    std::vector<unsigned char> padded(stride * height, 0);
    for (unsigned int y = 0; y < height; ++y)
        std::memcpy(&padded[y * stride], &pixels[y * row], row);
    bvxglutils::ImageWriter writer;
    if (writer.write(width, height, padded.data(), bvxsys::fromUtf8(file)))
        return true;
    message = writer.lastError();
    return false;
}

} // namespace bvxopen
