// Mesh materials and polyline/point materials.
#pragma once

#include "data/data_export.h"
#include "math/Tuple.h"

namespace bvxsg {

// Colours are RGBA in 0..1.
class DATA_API MMaterial
{
public:
    bvxmath::Tuple<float, 4> ambient;
    bvxmath::Tuple<float, 4> diffuse;
    bvxmath::Tuple<float, 4> specular;
    bvxmath::Tuple<float, 4> emission;
    float shininess = 30.0f;    // specular exponent
    bool frontOffset = false;   // polygon offset (-1, 1) instead of (1, 1)
};

class DATA_API PLMaterial
{
public:
    bvxmath::Tuple<float, 4> color;   // drawn as emission
    float size = 1.0f;                // line width and point size in pixels
    bool polygonOffset = false;       // enable polygon offset (1, 1) for fills while active
};

} // namespace bvxsg
