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
    // Set by readers that know the exact surface: its area (square model units), and the
    // centre and bounds of the face in model units. Without it sizes come from the face's mesh.
    bool exact = false;
    double area = 0.0;
    bvxmath::Tuple<double, 3> centre;
    bvxmath::Tuple<double, 3> boxMin;
    bvxmath::Tuple<double, 3> boxMax;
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
    double length = -1.0;                 // exact length in model units; -1: from its polylines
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
