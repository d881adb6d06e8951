// The shared three-level test assembly, with the keys of everything in it.
//
//   Root (no transform)
//   +- SubA   translation (10, 0, 0), set
//   |  +- PartA1  translation (0, 5, 0), set; face 0 (planar z = 0) meshed as a triangle list
//   |  |          in the buffer form (a strip in the record form), red; edges 0 and 1 on it
//   |  +- PartA2  no transform; face 1 meshed as a strip, blue with alpha 0.5
//   +- SubB   identity, not set
//      +- PartB1  rotation of 90 degrees about z, set; a mesh of its own (no face), green;
//                 a free polyline, a point and a text
//   PMI 0: note "Note" on PartA1 about face 0 and edge 0, drawn by one polyline;
//   view 0: "View1" owned by Root, showing PMI 0 and PartA1, PartA2.
//   Attribute 0: "Material" = "Steel" on PartA1.
#pragma once

#include "testsupport/DocumentBuilder.h"

namespace bvxtest {

struct StandardKeys
{
    int root = -1, subA = -1, subB = -1, partA1 = -1, partA2 = -1, partB1 = -1;
    int red = -1, blue = -1, green = -1, black = -1;             // materials
    int faceA1 = -1, faceA2 = -1;                                // faces
    int edgeA1a = -1, edgeA1b = -1;                              // edges
    int meshA1 = -1, meshA2 = -1, meshB1 = -1;                   // meshes
    int edgeLineA = -1, edgeLineB = -1, freeLine = -1, pmiLine = -1;   // polylines
    int point = -1, text = -1;
    int note = -1, view = -1, attribute = -1;
    int transformSubA = -1, transformSubB = -1, transformA1 = -1, transformB1 = -1;
};

// Builds the standard assembly in the given form; keys are returned in keys.
TestDocument buildStandardAssembly(GeometryForm form, StandardKeys& keys);

} // namespace bvxtest
