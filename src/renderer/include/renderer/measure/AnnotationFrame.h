// The rotation of a label lying in an annotation plane: x along the reading direction as the
// viewer sees it (left to right), y up the screen, z the plane's normal turned towards the
// viewer. Shared by the measurement labels and the markup notes.
#pragma once

#include "renderer/renderer_export.h"

#include "math/Tuple.h"

#include <memory>

namespace bvxgl {

class Camera;

// A zero normal reads as the direction towards the viewer; a direction that is zero or along
// the normal takes the camera's right (else up) axis. Without a camera the identity view.
RENDERER_API bvxmath::Tuple<float, 16> annotationFrame(const std::shared_ptr<Camera>& camera,
                                                       const bvxmath::Tuple<float, 3>& direction,
                                                       const bvxmath::Tuple<float, 3>& normal);

} // namespace bvxgl
