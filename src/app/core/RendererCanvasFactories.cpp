#include "app/core/RendererCanvasFactories.h"

#include "app/core/PluginLoader.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"
#include "openroad/CanvasChoice.h"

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
    return m_manager && bvxopen::chooseCanvas(*m_manager, document, factory).shown;
}

void RendererCanvasFactories::releaseFactory(const std::shared_ptr<bvxsg::Schema>& renderInfra)
{
    if (auto infra = std::dynamic_pointer_cast<bvxgl::SCRenderInfra>(renderInfra))
        infra->canvasFactory.reset();
}
