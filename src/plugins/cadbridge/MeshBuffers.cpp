/*
 * Gathers vertices and indices per vertex layout and hands them to the resource table without
 * copying. Primitives can be registered while a buffer is still filling: they hold only the index
 * record's key and a range of indices, and the record gets its data in flush. Anything appended to
 * a buffer therefore has to be in place before that buffer is flushed.
 */
#include "MeshBuffers.h"

#include "data/IndexInfo.h"
#include "data/PrimitiveInfo.h"
#include "data/SCSceneRes.h"


namespace bvxcadbridge {

MeshBuffer::MeshBuffer(bvxsg::VertexInfo::CONTENTTYPE layout)
    : m_layout(layout), m_stride(bvxsg::VertexInfo::floatsPerVertex(layout))
{
}

int MeshBuffer::indexKey(bvxsg::SCSceneRes& res)
{
    // A key of -1 means no records yet, so a buffer that no primitive refers to adds nothing to
    // the table.
    if (m_indexKey < 0) {
        auto vertices = std::make_shared<bvxsg::VertexInfo>();
        vertices->type = m_layout;
        m_vertexKey = res.vertexBuffers.insert(vertices);
        m_indexKey = res.indexBuffers.insert(std::make_shared<bvxsg::IndexInfo>());
        res.indexBufferVertices.insert(m_indexKey, m_vertexKey, -1);
        res.vertexBufferIndices.addChild(m_vertexKey, m_indexKey);
    }
    return m_indexKey;
}

namespace {

// The list's storage handed to a shared array without copying it.
template <class T, class A>
std::shared_ptr<T[]> adopt(std::vector<T, A>& list)
{
    // The returned pointer shares ownership of the holder, so the vector, and with it the storage,
    // lives until the last copy of the pointer is gone.
    auto holder = std::make_shared<std::vector<T, A>>(std::move(list));
    list = std::vector<T, A>();
    return std::shared_ptr<T[]>(holder, holder->data());
}

} // namespace

// The keys survive a flush: a second one would replace the same records' data with whatever the
// lists hold then.
void MeshBuffer::flush(bvxsg::SCSceneRes& res)
{
    if (m_indexKey >= 0) {
        bvxsg::VertexInfo& v = *res.vertexBuffers.getValue(m_vertexKey);
        // Counted before adopt empties the list: 12 floats at a stride of 6 give 2 vertices.
        v.count = vertexCount();
        v.data = adopt(floats);
        bvxsg::IndexInfo& i = *res.indexBuffers.getValue(m_indexKey);
        i.count = static_cast<int>(indices.size());
        i.data = adopt(indices);
    }
    // Swapping also frees the capacity when no record took the lists.
    FloatList().swap(floats);
    std::vector<int>().swap(indices);
}

int addPrimitive(bvxsg::SCSceneRes& res, MeshBuffer& buffer, PrimitiveKind kind, int mode, int first, int count,
                 int material)
{
    // The four columns of each kind of primitive.
    struct Columns {
        bvxsg::Container<int, bvxsg::PrimitiveInfo> bvxsg::SCSceneRes::*primitives;
        bvxsg::Container<int, int> bvxsg::SCSceneRes::*material;
        bvxsg::Container<int, int> bvxsg::SCSceneRes::*indexBuffer;
        bvxsg::Hierarchy bvxsg::SCSceneRes::*byIndexBuffer;
    };
    // Rows follow the order of PrimitiveKind, whose value is the row number.
    static const Columns columns[] = {
        {&bvxsg::SCSceneRes::meshPrimitives, &bvxsg::SCSceneRes::meshMaterial, &bvxsg::SCSceneRes::meshIndexBuffer,
         &bvxsg::SCSceneRes::indexBufferMeshes},
        {&bvxsg::SCSceneRes::polylinePrimitives, &bvxsg::SCSceneRes::polylineMaterial,
         &bvxsg::SCSceneRes::polylineIndexBuffer, &bvxsg::SCSceneRes::indexBufferPolylines},
        {&bvxsg::SCSceneRes::pointPrimitives, &bvxsg::SCSceneRes::pointMaterial, &bvxsg::SCSceneRes::pointIndexBuffer,
         &bvxsg::SCSceneRes::indexBufferPoints},
    };
    const Columns& c = columns[static_cast<int>(kind)];
    bvxsg::PrimitiveInfo p;
    p.mode = mode;
    p.first = first;
    p.count = count;
    const int indexKey = buffer.indexKey(res);
    const int key = (res.*c.primitives).insert(p);
    (res.*c.material).insert(key, material, -1);
    (res.*c.indexBuffer).insert(key, indexKey, -1);
    (res.*c.byIndexBuffer).addChild(indexKey, key);
    return key;
}

BufferSet::BufferSet()
{
    // Listed in order of layout value, because operator[] uses that value as the position.
    for (auto layout : {bvxsg::VertexInfo::CONTENT_V, bvxsg::VertexInfo::CONTENT_NV, bvxsg::VertexInfo::CONTENT_CNV,
                        bvxsg::VertexInfo::CONTENT_TNV})
        m_buffers.emplace_back(layout);
}

void BufferSet::flush(bvxsg::SCSceneRes& res)
{
    for (auto layout : {bvxsg::VertexInfo::CONTENT_TNV, bvxsg::VertexInfo::CONTENT_CNV, bvxsg::VertexInfo::CONTENT_NV,
                        bvxsg::VertexInfo::CONTENT_V})
        m_buffers[layout].flush(res);
}

} // namespace bvxcadbridge
