#include "renderer/ViewThreadDrawing.h"

#include "renderer/SCRenderInfra.h"

#include "data/SchemaIds.h"
#include "framework/IApplication.h"
#include "framework/IDocument.h"
#include "framework/SCApplication.h"
#include "rendermodel/SCRenderer.h"

namespace bvxgl {

namespace {

template <class T>
std::shared_ptr<T> schemaOf(const bvx::IDocument& document, short id)
{
    return std::dynamic_pointer_cast<T>(document.getSchema(id));
}

} // namespace

LendViewContext::LendViewContext(const bvx::IDocument& document)
{
    const auto infra = schemaOf<SCRenderInfra>(document, bvxsg::SID_RENDER_INFRA);
    const auto renderer = schemaOf<SCRenderer>(document, bvxsg::SID_RENDERER);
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
    const auto app = schemaOf<bvx::SCApplication>(document, bvxsg::SID_APPLICATION);
    if (app && app->application)
        return app->application->runOnUiThread(work);
    work();
    return true;
}

} // namespace bvxgl
