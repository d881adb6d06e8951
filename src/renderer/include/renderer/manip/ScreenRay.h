// Rays through window pixels of a camera, computed in double precision.
//
// The single-precision inverse with a fixed determinant threshold fails on ordinary models:
// the determinant of the model-to-screen matrix shrinks with the cube of the model's size
// (about 1 / (2 R^3) for the orthographic camera), so any fixed threshold declares large
// models singular. Here the matrix is inverted by elimination in double precision, and only
// a pivot that is negligible against the matrix's own scale counts as singular.
#pragma once

#include "renderer/renderer_export.h"
#include "math/Ray.h"
#include "math/Tuple.h"

#include <memory>

namespace bvxgl {

class Camera;

namespace manip {

// False (inverse untouched) when m is singular relative to its own scale.
RENDERER_API bool invert(const bvxmath::Tuple<float, 16>& m, double inverse[16]);

// The ray through window pixel (x, y), y counted from the top, of a width x height view of
// the camera; the direction is a unit vector. False when the camera's matrix is singular.
RENDERER_API bool screenRay(const std::shared_ptr<Camera>& camera, int x, int y, bvxmath::Ray& ray);

} // namespace manip
} // namespace bvxgl
