// Drawing one renderer under a row's matrix: the one place where the overlay, pick and frame
// passes push the row's matrix, call the renderer list's callback around the draw and pop.
#pragma once

#include "rendertools/rendertools_export.h"

#include "math/Tuple.h"

#include <memory>

namespace bvxgl {
class IRenderCallback;
class IRenderer;
}

namespace bvxglutils {

// Draws renderer (nothing when null) under matrix (the model-view matrix as it stands when
// matrix is null), between the callback's pre and post of index when there is a callback
// (called even without a renderer, so that the callback's state changes pair up). The
// model-view matrix is as it was afterwards.
RENDERTOOLS_API void drawUnderMatrix(const bvxmath::Tuple<float, 16>* matrix, const bvxgl::IRenderer* renderer,
                                     const std::shared_ptr<bvxgl::IRenderCallback>& callback = nullptr,
                                     int index = -1);

} // namespace bvxglutils
