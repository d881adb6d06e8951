// The clip-plane record of a view.
#pragma once

#include "math/Tuple.h"
#include "rendermodel/rendermodel_export.h"

namespace bvxgl {

class RENDERMODEL_API ClipPlane
{
public:
    // The plane z = 0, three false flags, identity transform.
    ClipPlane();
    ClipPlane(const ClipPlane&);
    ClipPlane& operator=(const ClipPlane&);
    ~ClipPlane();

    bvxmath::Tuple<float, 4> plane;  // a, b, c, d of a x + b y + c z + d = 0
    bool firstFlag;
    bool secondFlag;
    bool thirdFlag;
    bvxmath::Tuple<float, 16> transform;
};

} // namespace bvxgl
