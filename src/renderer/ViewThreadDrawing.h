// Pictures of a document drawn by an exporter on the loader thread: the work runs on the thread
// that keeps the view's render context current (the program's UI thread; the calling thread
// where there is no program), with the view's render context lent to the render-infrastructure
// table meanwhile (the picture draws into a framebuffer on it). A context the table holds of
// its own stays.
#pragma once

#include "renderer/renderer_export.h"

#include <functional>

namespace bvx {
class IDocument;
}

namespace bvxgl {

// False when the program's UI thread did not take the work.
RENDERER_API bool drawOnViewThread(const bvx::IDocument& document, const std::function<void()>& work);

} // namespace bvxgl
