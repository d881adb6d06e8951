// The stencil pass of the section caps, shared by the one-plane and the multi-plane clip
// renderers: it marks the pixels where the clip planes open a closed solid, so that a plane
// quad drawn afterwards fills only the cut.
#pragma once

#include "renderer/renderer_export.h"

#include <functional>

namespace bvxgl {
namespace manip {

// Counts the surfaces in front of the enabled clip planes along each pixel: drawSolids is
// called twice, back faces counting up, front faces down; what stays non-zero lies inside a
// closed solid that a plane cuts. Clears the stencil buffer first. Leaves the stencil test
// enabled and passing only on the marked pixels, the depth test enabled, culling disabled
// (mode GL_BACK); the colour mask and the clip planes as they were.
RENDERER_API void markCapStencil(const std::function<void()>& drawSolids);

} // namespace manip
} // namespace bvxgl
