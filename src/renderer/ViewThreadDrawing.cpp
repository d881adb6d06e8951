#include "renderer/ViewThreadDrawing.h"

#include "renderer/SCRenderInfra.h"

#include "data/SchemaIds.h"
#include "framework/IApplication.h"
#include "framework/IDocument.h"
#include "framework/SCApplication.h"
#include "framework/SchemaOf.h"
#include "rendermodel/SCRenderer.h"

namespace bvxgl {

LendViewContext::LendViewContext(const bvx::IDocument& document)
{
    const auto infra = bvx::schema<SCRenderInfra>(document);
    const auto renderer = bvx::schema<SCRenderer>(document);
    if (infra && !infra->renderContext && renderer && renderer->renderContext) {
        infra->renderContext = renderer->renderContext;
        m_infra = infra;
    }
}

LendViewContext::~LendViewContext()
{
    if (m_infra)
        m_infra->renderContext.reset();
}

bool drawOnViewThread(const bvx::IDocument& document, const std::function<void()>& work)
{
    const auto app = bvx::schema<bvx::SCApplication>(document);
    if (app && app->application)
        return app->application->runOnUiThread(work);
    work();
    return true;
}

} // namespace bvxgl
