// Out-of-line special members of the pure interfaces (one home for their type information).
#include "rendermodel/Functors.h"
#include "rendermodel/ICanvas.h"
#include "rendermodel/IOverlayRenderers.h"
#include "rendermodel/IRenderCallback.h"
#include "rendermodel/IRenderContext.h"
#include "rendermodel/IRendererFactory.h"
#include "rendermodel/ISelector.h"
#include "rendermodel/Orders.h"

namespace bvxgl {

#define BVXGL_INTERFACE_MEMBERS(C)                   \
    C::C() = default;                                \
    C::C(const C&) = default;                        \
    C& C::operator=(const C&) = default;             \
    C::~C() = default;

BVXGL_INTERFACE_MEMBERS(IRenderer)
BVXGL_INTERFACE_MEMBERS(IPicker)
BVXGL_INTERFACE_MEMBERS(IPreRenderer)
BVXGL_INTERFACE_MEMBERS(IPostRenderer)
BVXGL_INTERFACE_MEMBERS(IRenderCallback)
BVXGL_INTERFACE_MEMBERS(IRenderContext)
BVXGL_INTERFACE_MEMBERS(ICanvas)
BVXGL_INTERFACE_MEMBERS(ISelector)
BVXGL_INTERFACE_MEMBERS(IViewState)
BVXGL_INTERFACE_MEMBERS(IMoveFunctor)
BVXGL_INTERFACE_MEMBERS(IUpdateFunctor)
BVXGL_INTERFACE_MEMBERS(ITriadRenderValidator)
BVXGL_INTERFACE_MEMBERS(IRendererFactory)

#undef BVXGL_INTERFACE_MEMBERS

short IPreRenderer::order() { return order::kDefault; }
short IPostRenderer::order() { return order::kDefault; }

// Depth 24 and stencil 8, as every context of this platform offers: two stencil bits would
// saturate the section-cap count after three surfaces.
const unsigned int IRenderContext::colorDepth = 24;
const unsigned int IRenderContext::zDepth = 24;
const unsigned int IRenderContext::stencilDepth = 8;

} // namespace bvxgl
