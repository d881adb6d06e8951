// Mesh primitives of shared vertex and index blocks as record meshes laid out as one long
// triangle strip, and the joining of such strips.
#pragma once

#include "data/Container.h"
#include "data/PrimitiveInfo.h"

#include <memory>

namespace bvxsg {
class IndexInfo;
class Mesh;
class VertexInfo;
} // namespace bvxsg

namespace bvxpkg {

// One new mesh (key 0) holding the primitive's triangles as strips joined by repeated vertices,
// every piece starting at an even position so that it keeps its winding. Triangle strips are
// copied as they are; other modes (triangles, fans, quads, polygons) are stripified first.
// Vertices of texture-coordinate blocks go to the textured array, all others to the plain one
// (default normal (1, 0, 0) for position-only blocks, colours dropped). Lines and points, and a
// primitive whose range or indices lie outside its blocks (logged), give an empty mesh.
bvxsg::Container<int, std::shared_ptr<bvxsg::Mesh>>
buildStripMeshes(const std::shared_ptr<bvxsg::VertexInfo>& vertices,
                 const std::shared_ptr<bvxsg::IndexInfo>& indices, bvxsg::PrimitiveInfo primitive);

// Joins every non-empty array of source onto target's array of the same layout: the joined
// strip starts at an even position (its first vertex repeated once, or twice when the array
// holds an even count) and ends with its last vertex repeated, so the pieces are separated by
// degenerate triangles. A strip of n vertices adds n + 3 vertices to an empty array.
void appendStrip(bvxsg::Mesh& target, const bvxsg::Mesh& source);

// The number of vertices appendStrip leaves in an array of `count` vertices after joining a
// strip of n (n = 0 adds nothing).
inline std::size_t joinedSize(std::size_t count, std::size_t n)
{
    return n == 0 ? count : count + n + (count % 2 == 0 ? 3 : 2);
}

} // namespace bvxpkg
