// The GL state a unique-colour pick image is drawn in, shared by the renderer's and the list
// canvases' unique-colour pick canvases: each row's colour must reach the pixel unchanged.
#pragma once

#include "renderer/renderer_export.h"

namespace bvxgl {

// Saves every attribute (the caller ends with glPopAttrib), clears to white (no name), turns
// on depth test, normalising and polygon offset for fills, turns off lighting, blending,
// multisampling, dithering and textures (each would change a name's colour), makes the
// colour the only material (black otherwise) and loads identity matrices.
RENDERER_API void beginPickImage();

} // namespace bvxgl
