// Uniform, checked access to the triangles of the two kinds of mesh a document holds: record
// meshes (one joined triangle strip each, SCScene) and indexed primitives (SCSceneRes). Every
// key and index is checked against its table before use, so a damaged document yields fewer
// triangles, never a read out of range.
#pragma once

#include "SceneAccess.h"

#include <memory>
#include <vector>

namespace bvxsg {
class Mesh;
class PrimitiveInfo;
}

namespace bvxmesh {

// Three corner positions in a vertex sequence.
struct Tri
{
    int a, b, c;
};

// Triangles of an indexed primitive of the given mode over n indices, as positions 0 .. n-1:
// lists by complete triples, strips with every second triangle's first two corners swapped
// (so all keep one orientation), fans around the first index (n - 2 triangles). Other modes
// give none.
std::vector<Tri> primitiveTriangles(int mode, int n);

// The vertices of one mesh, whatever its storage.
class MeshVertices
{
public:
    // A record mesh: its first non-empty array, elements 2 .. count - 2 (the strip proper;
    // element 0 and 1 repeat the first vertex, the last element repeats the last one).
    static MeshVertices ofRecord(const bvxsg::Mesh& mesh);
    // An indexed primitive of the resource table; empty (valid() false) when its keys do not
    // lead to an index and a vertex buffer, or its range lies outside the index buffer.
    static MeshVertices ofPrimitive(const bvxsg::SCSceneRes& res, int meshKey);
    // A polyline primitive of the resource table, checked the same way.
    static MeshVertices ofPolyline(const bvxsg::SCSceneRes& res, int polylineKey);

    bool valid() const { return m_valid; }
    // Number of vertices in sequence (indices of a primitive, strip elements of a record).
    int size() const { return m_count; }
    int mode() const { return m_mode; }
    bool hasNormals() const { return m_normalOffset >= 0; }
    bool hasTexCoords() const { return m_texOffset >= 0; }
    // The vertex behind sequence position i: a primitive's index, or the strip element. -1 when
    // a primitive's index lies outside its vertex buffer.
    int vertexOf(int i) const;
    // Attributes of a vertex number given by vertexOf (>= 0).
    Point3 position(int vertex) const;
    Point3 normal(int vertex) const;
    Point2 texCoord(int vertex) const;
    // The triangles of the sequence (strips of records skip the joins: triangles with two equal
    // corners).
    std::vector<Tri> triangles() const;

private:
    static MeshVertices ofRange(const bvxsg::SCSceneRes& res, const bvxsg::PrimitiveInfo& prim, int indexBuffer);

    bool m_valid = false;
    bool m_record = false;
    int m_mode = -1;
    int m_count = 0;
    const float* m_data = nullptr;   // interleaved floats
    int m_stride = 0;
    int m_vertexCount = 0;
    int m_positionOffset = 0;
    int m_normalOffset = -1;
    int m_texOffset = -1;
    const int* m_indices = nullptr;  // primitives: the primitive's first index
    int m_first = 0;                 // records: element of sequence position 0
};

} // namespace bvxmesh
