#pragma once
// Material appliers: each sets its GL material state in the constructor and restores nothing.
// They are made as short-lived locals where a material is to be applied. Every applier first
// switches colour material off (mode GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE) and sets the
// materials of both faces.
#include "math/Tuple.h"
#include "rendermodel/rendermodel_export.h"

namespace bvxsg {
class MMaterial;
class PLMaterial;
} // namespace bvxsg

namespace bvxgl {

// A mesh material; polygon offset (-1, 1) when the material pulls forward, else (1, 1) with
// GL_POLYGON_OFFSET_FILL enabled.
class RENDERMODEL_API MMaterialRenderer
{
public:
    explicit MMaterialRenderer(const bvxsg::MMaterial& material);
};

// A plain lit colour: ambient, diffuse and specular the colour, no emission.
class RENDERMODEL_API MaterialRenderer
{
public:
    MaterialRenderer(const bvxmath::Tuple<float, 4>& colour, bool unused);
};

// An unlit colour for lines and points: black reflective terms, the colour emitted, and the
// same colour current for a pass drawn with the lighting off.
class RENDERMODEL_API PLMaterialRenderer
{
public:
    PLMaterialRenderer(const bvxmath::Tuple<float, 4>& colour, bool unused);
    // Also the polygon offset switch and the line width and point size of the material.
    explicit PLMaterialRenderer(const bvxsg::PLMaterial& material);
};

} // namespace bvxgl
