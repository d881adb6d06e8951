#include "plugins/meshformats/MeshSource.h"

#include "data/IndexInfo.h"
#include "data/Mesh.h"
#include "data/PrimitiveInfo.h"
#include "data/SCSceneRes.h"
#include "data/VertexInfo.h"

#include <cstddef>

namespace bvxmesh {

std::vector<Tri> primitiveTriangles(int mode, int n)
{
    std::vector<Tri> out;
    switch (mode) {
    case bvxsg::PrimitiveInfo::MODE_TRIANGLES:
        for (int j = 0; j + 2 < n; j += 3)
            out.push_back({j, j + 1, j + 2});
        break;
    case bvxsg::PrimitiveInfo::MODE_TRIANGLE_STRIP:
        for (int j = 0; j + 2 < n; ++j)
            out.push_back(j % 2 ? Tri{j + 1, j, j + 2} : Tri{j, j + 1, j + 2});
        break;
    case bvxsg::PrimitiveInfo::MODE_TRIANGLE_FAN:
        for (int j = 1; j + 1 < n; ++j)
            out.push_back({0, j, j + 1});
        break;
    default:
        break;
    }
    return out;
}

MeshVertices MeshVertices::ofRecord(const bvxsg::Mesh& mesh)
{
    MeshVertices v;
    v.m_record = true;
    v.m_valid = true;
    v.m_mode = bvxsg::PrimitiveInfo::MODE_TRIANGLE_STRIP;
    std::size_t elements = 0;
    if (!mesh.vertices.empty()) {
        v.m_data = &mesh.vertices[0].position[0];
        v.m_stride = 6;
        elements = mesh.vertices.size();
    } else if (!mesh.colorVertices.empty()) {
        v.m_data = &mesh.colorVertices[0].position[0];
        v.m_stride = 10;
        elements = mesh.colorVertices.size();
    } else if (!mesh.textureVertices.empty()) {
        v.m_data = &mesh.textureVertices[0].position[0];
        v.m_stride = 8;
        v.m_texOffset = 6;
        elements = mesh.textureVertices.size();
    }
    v.m_positionOffset = 0;
    v.m_normalOffset = 3;
    v.m_vertexCount = static_cast<int>(elements);
    v.m_first = 2;
    v.m_count = elements >= 4 ? static_cast<int>(elements) - 3 : 0;   // elements 2 .. count - 2
    return v;
}

MeshVertices MeshVertices::ofPrimitive(const bvxsg::SCSceneRes& res, int meshKey)
{
    if (meshKey < 0 || meshKey >= res.meshPrimitives.size() || meshKey >= res.meshIndexBuffer.size())
        return MeshVertices();
    return ofRange(res, res.meshPrimitives.getValue(meshKey), res.meshIndexBuffer.getValue(meshKey));
}

MeshVertices MeshVertices::ofPolyline(const bvxsg::SCSceneRes& res, int polylineKey)
{
    if (polylineKey < 0 || polylineKey >= res.polylinePrimitives.size() ||
        polylineKey >= res.polylineIndexBuffer.size())
        return MeshVertices();
    return ofRange(res, res.polylinePrimitives.getValue(polylineKey), res.polylineIndexBuffer.getValue(polylineKey));
}

MeshVertices MeshVertices::ofRange(const bvxsg::SCSceneRes& res, const bvxsg::PrimitiveInfo& prim, int ib)
{
    MeshVertices v;
    if (ib < 0 || ib >= res.indexBuffers.size() || ib >= res.indexBufferVertices.size())
        return v;
    const int vb = res.indexBufferVertices.getValue(ib);
    if (vb < 0 || vb >= res.vertexBuffers.size())
        return v;
    const auto& indices = res.indexBuffers.getValue(ib);
    const auto& vertices = res.vertexBuffers.getValue(vb);
    if (!indices || !vertices || (!indices->data && indices->count > 0) || (!vertices->data && vertices->count > 0))
        return v;
    if (prim.first < 0 || prim.count < 0 || static_cast<long long>(prim.first) + prim.count > indices->count)
        return v;
    switch (vertices->type) {
    case bvxsg::VertexInfo::CONTENT_V: v.m_stride = 3; v.m_positionOffset = 0; break;
    case bvxsg::VertexInfo::CONTENT_NV: v.m_stride = 6; v.m_normalOffset = 0; v.m_positionOffset = 3; break;
    case bvxsg::VertexInfo::CONTENT_CNV: v.m_stride = 10; v.m_normalOffset = 4; v.m_positionOffset = 7; break;
    case bvxsg::VertexInfo::CONTENT_TNV:
        v.m_stride = 8; v.m_texOffset = 0; v.m_normalOffset = 2; v.m_positionOffset = 5; break;
    default:
        return v;
    }
    v.m_valid = true;
    v.m_mode = prim.mode;
    v.m_data = vertices->data.get();
    v.m_vertexCount = vertices->count;
    v.m_indices = indices->data.get() + prim.first;
    v.m_count = prim.count;
    return v;
}

int MeshVertices::vertexOf(int i) const
{
    if (i < 0 || i >= m_count)
        return -1;
    const int vertex = m_record ? m_first + i : m_indices[i];
    return vertex >= 0 && vertex < m_vertexCount ? vertex : -1;
}

Point3 MeshVertices::position(int vertex) const
{
    const float* p = m_data + static_cast<std::ptrdiff_t>(vertex) * m_stride + m_positionOffset;
    return Point3(p[0], p[1], p[2]);
}

Point3 MeshVertices::normal(int vertex) const
{
    if (m_normalOffset < 0)
        return Point3();
    const float* p = m_data + static_cast<std::ptrdiff_t>(vertex) * m_stride + m_normalOffset;
    return Point3(p[0], p[1], p[2]);
}

Point2 MeshVertices::texCoord(int vertex) const
{
    if (m_texOffset < 0)
        return Point2();
    const float* p = m_data + static_cast<std::ptrdiff_t>(vertex) * m_stride + m_texOffset;
    return Point2(p[0], p[1]);
}

std::vector<Tri> MeshVertices::triangles() const
{
    std::vector<Tri> all = primitiveTriangles(m_mode, m_count);
    if (!m_record)
        return all;
    std::vector<Tri> out;
    out.reserve(all.size());
    auto same = [&](int i, int j) {
        const Point3 p = position(vertexOf(i)), q = position(vertexOf(j));
        return p[0] == q[0] && p[1] == q[1] && p[2] == q[2];
    };
    for (const Tri& t : all)
        if (!same(t.a, t.b) && !same(t.b, t.c) && !same(t.a, t.c))
            out.push_back(t);
    return out;
}

} // namespace bvxmesh
