#include "openroad/RendererCanvasFactories.h"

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

namespace bvxopen {

RendererCanvasFactories::RendererCanvasFactories(std::shared_ptr<bvxgl::CanvasFactoryManager> manager)
    : m_manager(std::move(manager))
{
}

bool RendererCanvasFactories::display(const std::shared_ptr<bvx::IDocument>& document,
                                      const std::shared_ptr<bvxsg::IFactory>& factory)
{
    return m_manager && chooseCanvas(*m_manager, document, factory).shown;
}

void RendererCanvasFactories::releaseFactory(const std::shared_ptr<bvxsg::Schema>& renderInfra)
{
    if (auto infra = std::dynamic_pointer_cast<bvxgl::SCRenderInfra>(renderInfra))
        infra->canvasFactory.reset();
}

} // namespace bvxopen
