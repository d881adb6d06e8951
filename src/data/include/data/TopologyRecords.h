// Boundary-representation records: faces, edges, the curves and surfaces carrying them, and
// topological vertices.
#pragma once

#include "data/data_export.h"
#include "math/Tuple.h"

namespace bvxsg {

class DATA_API Face
{
public:
    int id = -1;
    bool planar = false;               // set with origin and normal when the face lies on a plane
    bvxmath::Tuple<float, 3> origin;   // a point of that plane, model units
    bvxmath::Tuple<float, 3> normal;   // the plane's normal
};

class DATA_API Edge
{
public:
    enum Kind : int { KIND_NONE = -1, KIND_LINE = 0, KIND_CIRCLE = 1 };

    int id = -1;
    int kind = -1;                        // -1 not classified, 0 straight, 1 circular
    bvxmath::Tuple<float, 3> origin;      // start point (straight) or centre (circular)
    bvxmath::Tuple<float, 3> direction;   // unit direction (straight) or circle normal
    float extent = 0.0f;                  // length (straight) or radius (circular)
};

class DATA_API Curve
{
public:
    int id = -1;
};

class DATA_API Surface
{
public:
    int id = -1;
};

class DATA_API Vertex
{
public:
    int id = -1;
    bvxmath::Tuple<float, 3> position;
};

} // namespace bvxsg
