// The steps every frame of the canvases takes around its drawing passes: the drawing switch,
// clearing, lights, camera and pre-renderers, post-renderers and the viewport. Shared by the
// renderer's canvases and the list canvases of the canvas plug-ins.
#pragma once

#include "renderer/renderer_export.h"

#include <functional>
#include <memory>

namespace bvx { class IDocument; }

namespace bvxgl {

class SCRenderer;

namespace frame {

// Whether drawing is enabled in the renderer table (false without one).
RENDERER_API bool drawEnabled(const std::shared_ptr<SCRenderer>& renderer);
// Clears colour, depth and stencil to the grey (or white) given and switches on depth test,
// normalising, multisampling and, when asked, polygon offset for fills.
RENDERER_API void clear(float grey, bool polygonOffset);
// The same switches without clearing: a frame drawn in slices goes on in the buffers it drew.
RENDERER_API void setUpBuffers(float grey, bool polygonOffset);
// Identity matrices, then the lights (so they sit in eye space), the camera, afterCamera when
// given, and the pre-renderers (highest order first).
RENDERER_API void setUpScene(const SCRenderer& renderer, const std::function<void()>& afterCamera = {});
// The post-renderers, lowest order first.
RENDERER_API void renderPost(const SCRenderer& renderer);
// Viewport and camera projection for a new window size (nothing for a zero size or without a
// renderer table).
RENDERER_API void resize(const bvx::IDocument* document, unsigned int width, unsigned int height);

} // namespace frame
} // namespace bvxgl
