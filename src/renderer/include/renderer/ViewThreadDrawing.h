// Pictures of a document drawn by an exporter on the loader thread: they are drawn on the
// thread that keeps the view's render context current (the program's UI thread; the calling
// thread where there is no program), into a framebuffer on the view's render context, which is
// lent to the render-infrastructure table meanwhile.
#pragma once

#include "renderer/renderer_export.h"

#include <functional>
#include <memory>

namespace bvx {
class IDocument;
}

namespace bvxgl {

class SCRenderInfra;

// The view's render context lent to the render-infrastructure table while a picture is made,
// taken back afterwards; a context the table holds of its own stays.
class RENDERER_API LendViewContext
{
public:
    explicit LendViewContext(const bvx::IDocument& document);
    ~LendViewContext();
    LendViewContext(const LendViewContext&) = delete;
    LendViewContext& operator=(const LendViewContext&) = delete;

private:
    std::shared_ptr<SCRenderInfra> m_infra;
};

// Runs work on the view's thread; false when the program's UI thread did not take it.
RENDERER_API bool drawOnViewThread(const bvx::IDocument& document, const std::function<void()>& work);

} // namespace bvxgl
