// Geometry drawn over or behind the model: the gradient background, the cross hair and the
// zoom-box rectangle.
#pragma once

#include "rendertools/rendertools_export.h"

#include "math/Tuple.h"

#include <memory>
#include <utility>

namespace bvxsg {
class Mesh;
class Polyline;
}
namespace bvxgl {
class Camera;
}

namespace bvxglutils {

class RENDERTOOLS_API BackgroundUtils
{
public:
    // Four coloured vertices in normalised device coordinates filling the viewport: bottom
    // colour below, top colour above.
    static std::shared_ptr<bvxsg::Mesh> createMesh(const bvxmath::Tuple<float, 4>& top,
                                                   const bvxmath::Tuple<float, 4>& bottom);
};

class RENDERTOOLS_API CrossHairUtils
{
public:
    // Appends a 10 x 10 pixel cross at the window position as three strips.
    static void createCrossHair(int x, int y, std::shared_ptr<bvxsg::Polyline> polyline);
};

class RENDERTOOLS_API ZoomboxUtils
{
public:
    // The fill and the outline of the rectangle between two window corners (y downwards).
    static std::pair<std::shared_ptr<bvxsg::Mesh>, std::shared_ptr<bvxsg::Polyline>>
    createGeometry(std::shared_ptr<bvxgl::Camera> camera, int x1, int y1, int x2, int y2);
};

} // namespace bvxglutils
