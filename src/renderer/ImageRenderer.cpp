#include "renderer/ImageRenderer.h"

#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"
#include "renderer/CanvasFactory.h"
#include "renderer/RenderContexts.h"
#include "renderer/SCRenderInfra.h"
#include "renderer/manip/BlackPlRenderer.h"
#include "renderer/manip/HighlightManipulator.h"
#include "renderer/manip/SelectionRenderers.h"

#include "data/BBox.h"
#include "data/IFactory.h"
#include "data/NULLDeleter.h"
#include "data/SCAnimation.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SCView.h"
#include "datatools/BBoxUtils.h"
#include "datatools/DataTools.h"
#include "datatools/MovementUtils.h"
#include "datatools/SelectionUtils.h"
#include "math/MatrixUtils.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/ClipPlane.h"
#include "rendermodel/ICanvas.h"
#include "rendermodel/IRendererFactory.h"
#include "rendermodel/RFactory.h"
#include "rendermodel/SCFactory.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/Settings.h"
#include "rendertools/OverlayGeometry.h"
#include "rendertools/PrintableData.h"
#include "rendertools/RenderDataTools.h"

#include <GL/glew.h>

#include <algorithm>

namespace bvxgl {

namespace {

// Every setting of the source except the sheet background, shadows, shader lighting and the
// start-up dialog, which keep their defaults.
std::shared_ptr<Settings> copySettings(const std::shared_ptr<Settings>& source)
{
    auto settings = std::make_shared<Settings>();
    if (!source)
        return settings;
    const Settings defaults;
    *settings = *source;
    settings->bkgSheetColor = defaults.bkgSheetColor;
    settings->shadow = defaults.shadow;
    settings->shaderLighting = defaults.shaderLighting;
    settings->showOnStartup = defaults.showOnStartup;
    return settings;
}

// The renderer table of the picture: a copy of the source camera, the default lights, the
// source's background and renderer sets, a new clip plane, no axes.
std::shared_ptr<SCRenderer> copyRenderer(bvxsg::IFactory& schemas, IRendererFactory& renderers,
                                         const SCRenderer& source)
{
    auto copy = std::dynamic_pointer_cast<SCRenderer>(schemas.create(bvxsg::SID_RENDERER));
    if (!copy)
        copy = std::make_shared<SCRenderer>();
    copy->camera = std::make_shared<Camera>();
    if (source.camera)
        CameraHelper::copy(source.camera, copy->camera);
    copy->lightsRenderer = renderers.createLightsRenderer(bvxglutils::RenderDataTools::createDefault());
    copy->settings = copySettings(source.settings);
    copy->clipPlane = std::make_shared<ClipPlane>();
    // The view's overlays (markups, measurements, sections) come along; its selection and
    // hover highlights do not: they draw the open document's selection over the picture.
    auto isHighlight = [](const auto& r) {
        return std::dynamic_pointer_cast<PreSelectionRenderer>(r) || std::dynamic_pointer_cast<PostSelectionRenderer>(r) ||
            std::dynamic_pointer_cast<PreHighlightRenderer>(r) || std::dynamic_pointer_cast<PostHighlightRenderer>(r);
    };
    for (const auto& r : source.postRenderers)
        if (!isHighlight(r))
            copy->postRenderers.insert(r);
    for (const auto& r : source.preRenderers)
        if (!isHighlight(r))
            copy->preRenderers.insert(r);
    copy->cameraRenderer = renderers.createCameraRenderer(copy->camera);
    copy->backgroundRenderer = source.backgroundRenderer;
    return copy;
}

std::shared_ptr<bvxsg::SCSceneRT> copyRuntime(bvxsg::IFactory& schemas, const std::shared_ptr<bvxsg::SCSceneRT>& source)
{
    auto copy = std::dynamic_pointer_cast<bvxsg::SCSceneRT>(schemas.create(bvxsg::SID_SCENE_RT));
    if (!copy)
        copy = std::make_shared<bvxsg::SCSceneRT>();
    bvxsgutils::DataTools::copy(source, copy);
    // Nothing is selected in a picture: selected rows are drawn as the others.
    copy->selection.clear();
    bvxsgutils::SelectionUtils::merge(copy);
    return copy;
}

// The picture's copies dressed for paper: a flat white background and, over a runtime copy,
// the polylines and texts taken out of the normal pass and drawn black by a post-renderer that
// filters them as the view's chains did. scale: picture pixels per view pixel; the black lines
// widen with it, as they would on the view's picture enlarged to the same size. Answers what
// hides the runtime copy's rows (null without a runtime): its reset() lets the copy go.
std::shared_ptr<bvxglutils::PrintableData> dressForPaper(IRendererFactory& renderers, SCRenderer& copy, const std::shared_ptr<bvxsg::SCSceneRT>& runtime,
                   const std::shared_ptr<bvx::IDocument>& picture, float scale)
{
    const bvxmath::Tuple<float, 4> white(1.0f, 1.0f, 1.0f, 1.0f);
    copy.backgroundRenderer = renderers.createBackgroundRenderer(
        renderers.createMeshRenderer(bvxglutils::BackgroundUtils::createMesh(white, white)));
    if (!runtime)
        return nullptr;
    // The chains are copied before the hiders go in front of them.
    copy.postRenderers.insert(
        std::make_shared<BlackPlRenderer>(picture, runtime->visibility.filter2, runtime->visibility.filter4,
                                          std::max(1.0f, scale)));
    auto hidden = std::make_shared<bvxglutils::PrintableData>(runtime);
    hidden->set();
    return hidden;
}

} // namespace

ImageRenderer::ImageRenderer(std::shared_ptr<bvx::IDocument> source, unsigned int width, unsigned int height,
                             bool reset, Purpose purpose)
    : m_source(std::move(source)), m_width(width), m_height(height)
{
    if (!m_source)
        return;
    std::shared_ptr<bvxsg::Schema> sourceRenderer, sourceRuntime;
    for (const auto& schema : *m_source) {
        const short type = schema->type();
        if (type == bvxsg::SID_RENDERER)
            sourceRenderer = schema;
        else if (type == bvxsg::SID_SCENE_RT)
            sourceRuntime = schema;
        else
            setSchema(type, schema);
    }
    const auto infra = bvx::schema<SCRenderInfra>(*this);
    const auto renderer = std::dynamic_pointer_cast<SCRenderer>(sourceRenderer);
    const bool hasFactory = infra && infra->canvasFactory;
    const bool hasContext = hasFactory && infra->renderContext;

    if (!renderer) {
        m_width = m_width ? m_width : 600;
        m_height = m_height ? m_height : 400;
        m_state = hasContext ? OWN_COPY : NOT_DRAWABLE;
        return;
    }
    if (renderer->camera) {
        m_width = m_width ? m_width : renderer->camera->width();
        m_height = m_height ? m_height : renderer->camera->height();
    }
    if (hasContext) {
        setUpOwnCopy(sourceRenderer, sourceRuntime, reset, purpose);
    } else if (hasFactory) {
        m_state = NOT_DRAWABLE;
    } else {
        m_state = DIRECT;
        m_reader = std::dynamic_pointer_cast<RCBackBufferReader>(renderer->renderContext);
        setSchema(bvxsg::SID_RENDERER, sourceRenderer);
        if (sourceRuntime)
            setSchema(bvxsg::SID_SCENE_RT, sourceRuntime);
        if (reset)
            init();
    }
}

void ImageRenderer::setUpOwnCopy(const std::shared_ptr<bvxsg::Schema>& sourceRenderer,
                                 const std::shared_ptr<bvxsg::Schema>& sourceRuntime, bool reset, Purpose purpose)
{
    SCRenderer& source = static_cast<SCRenderer&>(*sourceRenderer);
    const auto infra = bvx::schema<SCRenderInfra>(*this);
    m_sourceDrawEnabled = source.drawEnabled;
    source.drawEnabled = false;
    m_state = OWN_COPY;

    // The picture is drawn into a framebuffer of its own size on the document's context, so
    // the document's GL objects (display lists, buffers, textures) are at hand.
    m_buffer = std::make_shared<RCBuffer>(m_width, m_height, true, infra->renderContext);
    const bool bufferMade = m_buffer->create();

    const std::shared_ptr<bvxsg::IFactory> schemas = createFactory();
    const std::shared_ptr<IRendererFactory> renderers = createRendererFactory();
    const std::shared_ptr<SCRenderer> copy = copyRenderer(*schemas, *renderers, source);
    setSchema(bvxsg::SID_RENDERER, copy);

    if (bufferMade)
        m_reader = std::make_shared<RCBackBufferReader>(m_width, m_height, m_buffer);
    else
        m_buffer.reset();
    std::shared_ptr<ICanvas> canvas;
    const std::shared_ptr<bvx::IDocument> self = bvxsg::borrowed<bvx::IDocument>(*this);
    if (m_reader) {
        canvas = purpose == PAPER ? infra->canvasFactory->createPrintCanvas(m_reader, self)
                                  : infra->canvasFactory->createCanvas(m_reader, self);
        if (canvas && m_reader->create() && canvas->OnCreate())
            canvas->OnSize(0, 0, m_width, m_height);
    }
    copy->renderContext = m_reader;
    if (canvas)
        copy->canvases.push_back(canvas);
    copy->optimizer = source.optimizer;

    // The picture works on a copy of the runtime table; the source keeps its own untouched.
    std::shared_ptr<bvxsg::SCSceneRT> runtimeCopy;
    if (auto runtime = std::dynamic_pointer_cast<bvxsg::SCSceneRT>(sourceRuntime)) {
        runtimeCopy = copyRuntime(*schemas, runtime);
        setSchema(bvxsg::SID_SCENE_RT, runtimeCopy);
    }
    // Without a framebuffer nothing is drawn, and no GL object is made for the paper.
    if (purpose == PAPER && m_reader) {
        const unsigned int viewWidth = source.camera ? source.camera->width() : 0;
        m_paperRows = dressForPaper(*renderers, *copy, runtimeCopy, self,
                      viewWidth ? static_cast<float>(m_width) / static_cast<float>(viewWidth) : 1.0f);
    }
    if (reset) {
        privatizeMovedTables();
        init();
    }
}

void ImageRenderer::privatizeMovedTables()
{
    const auto animation = bvx::schema<bvxsg::SCAnimation>(*this);
    if (!animation || animation->movedNodes.empty())
        return;
    if (auto scene = bvx::schema<bvxsg::SCScene>(*this))
        setSchema(bvxsg::SID_SCENE, std::make_shared<bvxsg::SCScene>(*scene));
    if (auto res = bvx::schema<bvxsg::SCSceneRes>(*this))
        setSchema(bvxsg::SID_SCENE_RES, std::make_shared<bvxsg::SCSceneRes>(*res));
}

void ImageRenderer::init()
{
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(*this);
    auto runtime = bvx::schema<bvxsg::SCSceneRT>(*this);
    auto animation = bvx::schema<bvxsg::SCAnimation>(*this);
    auto scene = bvx::schema<bvxsg::SCScene>(*this);
    auto res = bvx::schema<bvxsg::SCSceneRes>(*this);
    auto info = bvx::schema<bvxsg::SCInfo>(*this);
    auto pmi = bvx::schema<bvxsg::SCPmi>(*this);
    const auto renderer = bvx::schema<SCRenderer>(*this);
    if (!renderer || !renderer->camera)
        return;

    if (topo && runtime && animation) {
        if ((scene || res) && info)
            bvxsgutils::MovementUtils::resetTransform(topo->nodeTree, topo->nodeTransform, scene, res, runtime,
                                                      info, animation);
        std::fill(runtime->visibility.nodeVisible.begin(), runtime->visibility.nodeVisible.end(), true);
        std::fill(runtime->visibility.pmiVisible.begin(), runtime->visibility.pmiVisible.end(), false);
    }

    bvxsg::BBox box;
    if (topo && info) {
        const int root = info->rootNode;
        if (scene && scene->boxes.size() > 0)
            box = bvxsgutils::BBoxUtils::get(scene, topo, pmi, runtime, root, true, true);
        else if (res && res->boxes.size() > 0)
            box = bvxsgutils::BBoxUtils::get(res, topo, pmi, runtime, root, true, true);
    }
    CameraHelper::Vector centre;
    float radius = 1.0f;
    bvxsgutils::BBoxUtils::getSphere(box, centre, radius);
    CameraHelper::init(centre, radius, renderer->camera);
    const auto views = bvx::schema<bvxsg::SCView>(*this);
    CameraHelper::setRotation(views && views->viewMatrices.size() > 0 ? views->viewMatrices.getValue(0)
                                                                       : bvxmath::MatrixUtils::createIdentity(),
                              renderer->camera);
    CameraHelper::lookAt(box, renderer->camera);
}

const std::shared_ptr<unsigned char>& ImageRenderer::drawFrame() const
{
    if (!m_reader || (m_state != DIRECT && m_state != OWN_COPY))
        return m_noImage;
    const auto renderer = bvx::schema<SCRenderer>(*this);
    if (!renderer || renderer->canvases.empty() || !renderer->canvases.front())
        return m_noImage;
    bvxglutils::RenderDataTools::invalidate(renderer, nullptr, false, false);
    // The background is drawn before the camera sets the viewport: the picture's own, not the
    // view's that the last frame gave back.
    if (m_state == OWN_COPY)
        glViewport(0, 0, static_cast<GLsizei>(m_width), static_cast<GLsizei>(m_height));
    renderer->canvases.front()->OnDraw();
    // The picture's framebuffer lives on the view's context: the view draws its background
    // before its camera sets the viewport again, so it gets its own viewport back now.
    const auto sourceRenderer = m_source ? bvx::schema<SCRenderer>(*m_source) : nullptr;
    if (m_state == OWN_COPY && sourceRenderer && sourceRenderer->camera && sourceRenderer->camera->width() > 0 &&
        sourceRenderer->camera->height() > 0)
        glViewport(0, 0, static_cast<GLsizei>(sourceRenderer->camera->width()),
                   static_cast<GLsizei>(sourceRenderer->camera->height()));
    return m_reader->getData();
}

ImageRenderer::~ImageRenderer()
{
    const auto sourceRenderer = m_source ? bvx::schema<SCRenderer>(*m_source) : nullptr;
    if (m_state == OWN_COPY) {
        if (const auto renderer = bvx::schema<SCRenderer>(*this)) {
            if (!renderer->canvases.empty() && renderer->canvases.front())
                renderer->canvases.front()->OnDestroy();
            if (renderer->renderContext)
                renderer->renderContext->destroy();
            renderer->canvases.clear();
            renderer->renderContext.reset();
            renderer->optimizer.reset();
            bvxglutils::RenderDataTools::cleanup(renderer);
        }
        if (m_buffer)
            m_buffer->destroy();
        if (sourceRenderer)
            sourceRenderer->drawEnabled = m_sourceDrawEnabled;
    }
    // The hiders hold the runtime copy that holds them: taken out, the copy can go.
    if (m_paperRows)
        m_paperRows->reset();
    m_reader.reset();
    m_buffer.reset();
    m_source.reset();
    clear();
}

} // namespace bvxgl
