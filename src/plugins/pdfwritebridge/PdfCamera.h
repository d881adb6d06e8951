// The camera of the PDF's default 3D view, from the model's world box and the viewing direction
// of the program's view: the centre of orbit is the centre of the box's bounding sphere (radius
// r); the camera lies along the unit vector of P - c, with P = 2 r ((1, 1, 1) + d), at 1.2 |P - c|.
// An empty model has no camera; a model of a single point (r = 0) is looked at from 1 unit,
// and where P - c vanishes the camera looks along d.
#pragma once

#include "data/BBox.h"

#include <array>

namespace bvxpdf3d {

struct ViewCamera {
    std::array<float, 3> centre{};
    std::array<float, 3> toCamera{}; // unit vector from the centre of orbit to the camera
    float radius = 1.0f;             // orbit radius
};

// False (camera untouched) for a box that is not valid or not finite.
bool cameraFor(const bvxsg::BBox& box, const std::array<float, 3>& direction, ViewCamera& camera);

} // namespace bvxpdf3d
