#pragma once
// Walks over the vertex positions and triangles of record meshes and indexed primitives.
// Internal to the library.
#include "data/IndexInfo.h"
#include "data/Mesh.h"
#include "data/PrimitiveInfo.h"
#include "data/SCSceneRes.h"
#include "data/VertexInfo.h"
#include "datatools/KeyLookup.h"
#include "datatools/MeshUtils.h"
#include "math/MatrixUtils.h"
#include "math/Tuple.h"

namespace bvxsgutils {
namespace walk {

// A plane given in world coordinates, in the coordinates of a row drawn with this world matrix.
inline bvxmath::Tuple<float, 4> localPlane(const bvxmath::Tuple<float, 16>& world,
                                           const bvxmath::Tuple<float, 4>& plane)
{
    return bvxmath::MatrixUtils::transformPlane(bvxmath::MatrixUtils::inverse(world, 0.001f), plane);
}

// The positions of the first non-empty vertex array of a mesh: count vertices of stride
// floats, the position first in each.
struct Positions
{
    const float* data = nullptr;
    int count = 0;
    int stride = 0;

    bvxmath::Tuple<float, 3> at(int i) const { return bvxmath::Tuple<float, 3>(data + i * stride); }
};

inline Positions positionsOf(const bvxsg::Mesh& mesh)
{
    Positions p;
    if (!mesh.vertices.empty()) {
        p.data = mesh.vertices.front().position.data();
        p.count = static_cast<int>(mesh.vertices.size());
        p.stride = 6;
    } else if (!mesh.colorVertices.empty()) {
        p.data = mesh.colorVertices.front().position.data();
        p.count = static_cast<int>(mesh.colorVertices.size());
        p.stride = 10;
    } else if (!mesh.textureVertices.empty()) {
        p.data = mesh.textureVertices.front().position.data();
        p.count = static_cast<int>(mesh.textureVertices.size());
        p.stride = 8;
    }
    return p;
}

// An indexed primitive decoded: its indices, the index step and element count of its mode,
// and the positions of its vertex buffer. Empty (no elements) when a buffer is missing, the
// layout is unknown or the primitive's range lies outside its index buffer.
struct Indexed
{
    const int* indices = nullptr;
    int step = 0;
    int elements = 0;
    int indexCount = 0;
    bool fan = false;
    Positions positions;

    bool valid(int index) const { return index >= 0 && index < positions.count; }
};

inline Indexed decode(const bvxsg::PrimitiveInfo& primitive,
                      const std::shared_ptr<bvxsg::IndexInfo>& indexInfo,
                      const std::shared_ptr<bvxsg::VertexInfo>& vertexInfo)
{
    Indexed r;
    if (!indexInfo || !indexInfo->data || !vertexInfo || !vertexInfo->data)
        return r;
    if (primitive.first < 0 || primitive.count < 0 ||
        static_cast<long long>(primitive.first) + primitive.count > indexInfo->count)
        return r;
    float* position = nullptr;
    float* normal = nullptr;
    float* color = nullptr;
    float* texCoord = nullptr;
    const int stride = MeshUtils::getVertexInfo(vertexInfo, position, normal, color, texCoord);
    if (stride <= 0 || !position)
        return r;
    int* indices = nullptr;
    int elements = 0;
    r.step = MeshUtils::getIndexInfo(indexInfo, primitive, indices, elements);
    r.indices = indices;
    r.elements = elements;
    r.indexCount = primitive.count;
    r.fan = primitive.mode == bvxsg::PrimitiveInfo::MODE_TRIANGLE_FAN;
    r.positions.data = position;
    r.positions.count = vertexInfo->count;
    r.positions.stride = stride;
    return r;
}

// Primitive key of a resource table decoded with its index buffer (by the given column) and
// that buffer's vertex buffer.
inline Indexed decodePrimitive(const bvxsg::SCSceneRes& res,
                               const bvxsg::Container<int, bvxsg::PrimitiveInfo>& primitives,
                               const bvxsg::Container<int, int>& indexBufferOf, int key)
{
    if (!keys::inside(primitives, key))
        return {};
    const int ib = keys::valueOr(indexBufferOf, key);
    const int vb = keys::valueOr(res.indexBufferVertices, ib);
    if (!keys::inside(res.indexBuffers, ib) || !keys::inside(res.vertexBuffers, vb))
        return {};
    return decode(primitives.getValue(key), res.indexBuffers.getValue(ib),
                  res.vertexBuffers.getValue(vb));
}

inline Indexed decodeMesh(const bvxsg::SCSceneRes& res, int mesh)
{
    return decodePrimitive(res, res.meshPrimitives, res.meshIndexBuffer, mesh);
}

inline Indexed decodePolyline(const bvxsg::SCSceneRes& res, int polyline)
{
    return decodePrimitive(res, res.polylinePrimitives, res.polylineIndexBuffer, polyline);
}

// Calls f(j, a, b, c) for every triangle j of an indexed primitive whose corners lie inside
// its vertex buffer; fans keep their first index as the first corner of every triangle.
template <typename F>
void forEachTriangle(const Indexed& prim, F&& f)
{
    if (prim.step <= 0)
        return;
    for (int j = 0; j < prim.elements; ++j) {
        const int base = j * prim.step;
        if (base + 2 >= prim.indexCount)
            break;
        const int i0 = prim.fan ? prim.indices[0] : prim.indices[base];
        const int i1 = prim.indices[base + 1];
        const int i2 = prim.indices[base + 2];
        if (!prim.valid(i0) || !prim.valid(i1) || !prim.valid(i2))
            continue;
        f(j, prim.positions.at(i0), prim.positions.at(i1), prim.positions.at(i2));
    }
}

// Calls f(i, a, b, c) for every triangle i of a mesh's strip.
template <typename F>
void forEachStripTriangle(const Positions& p, F&& f)
{
    for (int i = 0; i + 2 < p.count; ++i)
        f(i, p.at(i), p.at(i + 1), p.at(i + 2));
}

} // namespace walk
} // namespace bvxsgutils
