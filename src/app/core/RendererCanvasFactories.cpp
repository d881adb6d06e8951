#include "app/core/RendererCanvasFactories.h"

#include "app/core/PluginLoader.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"

#include "data/IActionFunctor.h"
#include "framework/IDocument.h"
#include "renderer/CanvasFactory.h"
#include "renderer/SCRenderInfra.h"
#include "rendermodel/ICanvas.h"
#include "rendermodel/IPickCanvas.h"
#include "rendermodel/SCRenderer.h"

RendererCanvasFactories::RendererCanvasFactories(std::shared_ptr<bvxgl::CanvasFactoryManager> manager)
    : m_manager(std::move(manager))
{
}

std::shared_ptr<RendererCanvasFactories> RendererCanvasFactories::fromPluginFolder()
{
    auto manager = std::make_shared<bvxgl::CanvasFactoryManager>();
    std::vector<std::wstring> files;
    bvxapp::getPluginFiles(files, bvx::IPlugin::CANVAS);
    const bvxgl::CanvasFactoryCreator creator(manager);
    for (const std::wstring& file : files)
        creator(file);
    return std::make_shared<RendererCanvasFactories>(manager);
}

bool RendererCanvasFactories::display(const std::shared_ptr<bvx::IDocument>& document,
                                      const std::shared_ptr<bvxsg::IFactory>& factory)
{
    if (!document || !m_manager)
        return false;
    auto renderer = bvx::schema<bvxgl::SCRenderer>(document);
    // No view could make a GL context for the document (a display without OpenGL): there is
    // nothing to draw on, and the model is still read, listed and exported.
    if (!renderer)
        return true;
    auto infra = bvx::schema<bvxgl::SCRenderInfra>(document);
    std::shared_ptr<bvxgl::ICanvasFactory> chosen = m_manager->get(document);
    if (!chosen)
        return false;
    if (infra)
        infra->canvasFactory = chosen;
    renderer->optimizer = chosen->createOptimizer(factory, document);
    bool created = false;
    if (auto canvas = chosen->createCanvas(renderer->renderContext, document)) {
        created = canvas->OnCreate();
        if (created)
            renderer->canvases.push_back(canvas);
    }
    if (auto pick = chosen->createPickCanvas(renderer->renderContext, document)) {
        created = pick->OnCreate();
        if (created)
            renderer->pickCanvas = pick;
    }
    return created;
}

void RendererCanvasFactories::releaseFactory(const std::shared_ptr<bvxsg::Schema>& renderInfra)
{
    if (auto infra = std::dynamic_pointer_cast<bvxgl::SCRenderInfra>(renderInfra))
        infra->canvasFactory.reset();
}
