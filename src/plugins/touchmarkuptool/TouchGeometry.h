// Where the touch tool puts what the finger draws: stroke points on the plane through the
// model box's far corner facing the viewer, and notes on the line of sight through the tap,
// at its point nearest to the model's origin, facing the viewer. Rays through window points
// come from the renderer's double-precision screen ray, so large models work as small ones.
#pragma once

#include "data/BBox.h"
#include "math/Tuple.h"

#include <memory>

namespace bvx {
class IDocument;
}
namespace bvxgl {
class SCRenderer;
}

namespace bvxtouch {

typedef bvxmath::Tuple<float, 3> Vec3;
typedef bvxmath::Tuple<float, 16> Matrix;

// The model root's box: the root node of the model information, its box key through the
// topology's node-to-box column (bounds-checked), that entry of the scene's box column, else of
// the resource table's; an empty box (both corners at the origin) when there is none.
bvxsg::BBox rootBox(const std::shared_ptr<bvx::IDocument>& document);

// The model point under window point (x, y) of the renderer's camera on the drawing plane.
// False without the renderer, topology or model information, or when the ray misses the plane.
bool strokePoint(const std::shared_ptr<bvx::IDocument>& document, int x, int y, Vec3& point);

struct NotePlacement
{
    Matrix placement;  // translation to the anchor times the inverse of the model's rotation
    Vec3 anchor;
};

// The placement of a note tapped at window point (x, y); false without a camera or when no ray
// can be made through the point.
bool computeNotePlacement(int x, int y, const bvxgl::SCRenderer& renderer, NotePlacement& out);

} // namespace bvxtouch
