#include "app/window/RendererSetup.h"

#include "app/core/BvxsDoc.h"
#include "data/IFactory.h"
#include "data/SchemaIds.h"
#include "framework/FileUtils.h"
#include "renderer/SCRenderInfra.h"
#include "rendermodel/Camera.h"
#include "rendermodel/ClipPlane.h"
#include "rendermodel/IRenderContext.h"
#include "rendermodel/RFactory.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/SceneRenderers.h"
#include "rendermodel/Settings.h"
#include "rendertools/RenderDataTools.h"

namespace bvxview {

namespace {

template <class T>
std::shared_ptr<T> made(bvxsg::IFactory* factory, short type)
{
    std::shared_ptr<T> table;
    if (factory)
        table = std::dynamic_pointer_cast<T>(factory->create(type));
    return table ? table : std::make_shared<T>();
}

} // namespace

RendererParts makeRendererParts(bvxsg::IFactory* factory, const std::shared_ptr<bvxgl::IRenderContext>& context,
                                const std::shared_ptr<bvxgl::Settings>& settings, bool glslLights)
{
    RendererParts parts;
    parts.renderer = made<bvxgl::SCRenderer>(factory, bvxsg::SID_RENDERER);
    parts.renderInfra = made<bvxgl::SCRenderInfra>(factory, bvxsg::SID_RENDER_INFRA);
    bvxgl::SCRenderer& r = *parts.renderer;
    r.renderContext = context;
    r.settings = settings ? settings : std::make_shared<bvxgl::Settings>();
    auto renderers = bvxgl::createRendererFactory();
    r.camera = std::make_shared<bvxgl::Camera>();
    r.cameraRenderer = renderers->createCameraRenderer(r.camera);
    makeBackground(r, *r.settings);
    const bool shaderLights = glslLights && r.settings->shaderLighting;
    r.lightsRenderer = renderers->createLightsRenderer(shaderLights ? bvxglutils::RenderDataTools::createLightsForShader()
                                                                    : bvxglutils::RenderDataTools::createDefault());
    r.clipPlane = std::make_shared<bvxgl::ClipPlane>();
    if (!bvx::FileUtils::is2DViewer())
        r.axesRenderer = std::make_shared<bvxgl::AxesRenderer>();
    return parts;
}

void releaseRendererParts(const RendererParts& parts)
{
    if (parts.renderInfra && parts.renderInfra->renderContext) {
        parts.renderInfra->renderContext->destroy();
        parts.renderInfra->renderContext.reset();
        parts.renderInfra->window.reset();
    }
    if (parts.renderer)
        bvxglutils::RenderDataTools::cleanup(parts.renderer);
}

} // namespace bvxview
