// Vertices and indices collected per vertex layout while a part is converted, written into
// one vertex and one index buffer of the resource table when the part is done.
#pragma once
#include "data/VertexInfo.h"

#include <memory>
#include <utility>
#include <vector>

namespace bvxsg {
class SCSceneRes;
}

namespace bvxcadbridge {

// Allocates like std::allocator but leaves new elements of a resize without a value, so that
// a large vertex list is first written (and its pages first touched) by the threads that fill
// it. A resize with an explicit value still sets them.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        typedef UninitialisedAllocator<U> other;
    };
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept
    {
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        if constexpr (sizeof...(Args) == 0)
            ::new (static_cast<void*>(p)) U;
        else
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

typedef std::vector<float, UninitialisedAllocator<float>> FloatList;

class MeshBuffer {
public:
    explicit MeshBuffer(bvxsg::VertexInfo::CONTENTTYPE layout);

    bvxsg::VertexInfo::CONTENTTYPE layout() const { return m_layout; }
    int stride() const { return m_stride; }
    int vertexCount() const { return static_cast<int>(floats.size() / static_cast<std::size_t>(m_stride)); }
    int indexCount() const { return static_cast<int>(indices.size()); }
    // The key of the index buffer that primitives of this buffer refer to; the vertex and index
    // records are made in the resource table on first use.
    int indexKey(bvxsg::SCSceneRes& res);
    // Copies what was collected into the records and empties the lists.
    void flush(bvxsg::SCSceneRes& res);

    FloatList floats;  // grown by resize: give the value (0) unless every new float is written
    std::vector<int> indices;

private:
    bvxsg::VertexInfo::CONTENTTYPE m_layout;
    int m_stride;
    int m_vertexKey = -1;
    int m_indexKey = -1;
};

enum class PrimitiveKind { Mesh, Polyline, Point };
// A primitive over [first, first + count) of the buffer's indices, linked to the buffer's index
// record; material is its own material key (-1: the owner's applies). Returns its key.
int addPrimitive(bvxsg::SCSceneRes& res, MeshBuffer& buffer, PrimitiveKind kind, int mode, int first, int count,
                 int material);

// One buffer per layout: positions (0), normal + position (1), colour + normal + position (2),
// texture coordinate + normal + position (3).
class BufferSet {
public:
    BufferSet();
    MeshBuffer& operator[](bvxsg::VertexInfo::CONTENTTYPE layout) { return m_buffers[layout]; }
    // Flushes layouts 3, 2, 1, 0 in this order.
    void flush(bvxsg::SCSceneRes& res);

private:
    std::vector<MeshBuffer> m_buffers;
};

} // namespace bvxcadbridge
