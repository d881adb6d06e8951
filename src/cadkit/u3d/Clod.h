// The CLOD mesh blocks: the declaration, the base mesh and the progressive resolution updates.
#pragma once

#include "cadkit/u3d/BitReader.h"
#include "cadkit/u3d/Scene.h"

namespace bvxcad::u3d {

// After the name: chain index, max mesh description, CLOD and resource descriptions.
void readMeshDeclaration(BitReader& in, Mesh& mesh);
// After the name: the base mesh.
void readBaseMesh(BitReader& in, Mesh& mesh, const Limits& limits);
// After the name: resolution updates from the mesh's resolution on.
void readResolutionUpdates(BitReader& in, Mesh& mesh, const Limits& limits);

// After the name: a point or line set's declaration, and its resolution updates.
void readSetDeclaration(BitReader& in, PointLineSet& set);
void readSetUpdates(BitReader& in, PointLineSet& set, const Limits& limits);

} // namespace bvxcad::u3d
