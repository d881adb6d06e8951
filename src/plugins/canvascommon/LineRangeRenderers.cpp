#include "LineRangeRenderers.h"

#include "data/IndexInfo.h"
#include "data/PrimitiveInfo.h"
#include "data/SCSceneRes.h"
#include "rendermodel/IRenderer.h"
#include "rendermodel/SCRenderLists.h"

#include <GL/glew.h>

#include <cstdint>
#include <deque>

namespace bvxgllist {

namespace {

// One range of an index block: a client address, or a byte offset into the bound element
// buffer. A count of 0 draws nothing.
class RangeRenderer : public bvxgl::IRenderer
{
public:
    RangeRenderer(const int* address, int count, int mode, bool buffer)
        : m_address(address), m_count(count), m_mode(static_cast<std::uint8_t>(mode)), m_buffer(buffer)
    {
    }

    int count() const { return m_count; }
    int mode() const { return m_mode; }
    const int* address() const { return m_address; }

    void render() const override
    {
        if (m_count <= 0)
            return;
        if (m_buffer) {
            // Without an element buffer the offset would be read as a client address.
            GLint elements = 0;
            glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
            if (elements == 0)
                return;
        }
        glDrawElements(static_cast<GLenum>(m_mode), m_count, GL_UNSIGNED_INT, m_address);
    }

private:
    const int* m_address;
    int m_count;
    std::uint8_t m_mode;
    bool m_buffer;
};

// The renderer of primitive key: its range when it lies inside its block, else an empty one.
RangeRenderer rangeOf(const bvxsg::SCSceneRes& res, int key, bool buffer)
{
    const bvxsg::PrimitiveInfo& p = res.polylinePrimitives.getValue(key);
    // A mode no GL call takes draws nothing, as the GL would refuse it.
    if (p.mode < 0 || p.mode > GL_POLYGON)
        return RangeRenderer(nullptr, 0, 0, false);
    const int mode = p.mode;
    if (buffer) {
        const std::size_t offset = p.first > 0 ? static_cast<std::size_t>(p.first) * 4 : 0;
        return RangeRenderer(reinterpret_cast<const int*>(offset), p.count > 0 ? p.count : 0, mode, true);
    }
    const bvxsg::Container<int, int>& blocks = res.polylineIndexBuffer;
    const int block = key < blocks.size() ? blocks.getValue(key) : -1;
    if (block < 0 || block >= res.indexBuffers.size())
        return RangeRenderer(nullptr, 0, mode, false);
    const std::shared_ptr<bvxsg::IndexInfo>& info = res.indexBuffers.getValue(block);
    if (!info || !info->data || p.first < 0 || p.count <= 0 ||
        static_cast<long long>(p.first) + p.count > info->count)
        return RangeRenderer(nullptr, 0, mode, false);
    return RangeRenderer(info->data.get() + p.first, p.count, mode, false);
}

// One segment (two indices) of an index block, the one primitive of most hard edges: the mode
// and where the indices are read from are the class's, so that the object is its address alone
// (16 bytes instead of 24).
template <int Mode, bool Buffer>
class PairRenderer : public bvxgl::IRenderer
{
public:
    explicit PairRenderer(const int* address) : m_address(address) {}

    void render() const override
    {
        if (Buffer) {
            GLint elements = 0;
            glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
            if (elements == 0)
                return;
        }
        glDrawElements(Mode, 2, GL_UNSIGNED_INT, m_address);
    }

private:
    const int* m_address;
};

// The renderers of one pass: deques keep their places while they grow.
struct Pool
{
    std::shared_ptr<bvxsg::SCSceneRes> res;   // keeps the index memory alive
    std::deque<RangeRenderer> renderers;
    std::deque<PairRenderer<GL_LINES, false>> lines;
    std::deque<PairRenderer<GL_LINE_STRIP, false>> strips;
    std::deque<PairRenderer<GL_LINES, true>> bufferLines;
    std::deque<PairRenderer<GL_LINE_STRIP, true>> bufferStrips;

    // The renderer of primitive key: its range when it lies inside its block, else an empty
    // one; a range of two indices of a line list or strip gets a pair renderer.
    bvxgl::IRenderer* add(const bvxsg::SCSceneRes& resources, int key, bool buffer)
    {
        const RangeRenderer r = rangeOf(resources, key, buffer);
        if (r.count() == 2 && (r.mode() == GL_LINES || r.mode() == GL_LINE_STRIP)) {
            if (r.mode() == GL_LINES)
                return buffer ? static_cast<bvxgl::IRenderer*>(&bufferLines.emplace_back(r.address()))
                              : &lines.emplace_back(r.address());
            return buffer ? static_cast<bvxgl::IRenderer*>(&bufferStrips.emplace_back(r.address()))
                          : &strips.emplace_back(r.address());
        }
        return &renderers.emplace_back(r);
    }
};

} // namespace

void appendLineRenderers(const std::shared_ptr<bvxsg::SCSceneRes>& res, bvxgl::SCListRenderer& list,
                         bool vertexBuffers)
{
    if (!res)
        return;
    const int from = static_cast<int>(list.lineRenderers.size());
    const int to = res->polylinePrimitives.size();
    if (from >= to)
        return;
    auto pool = std::make_shared<Pool>();
    pool->res = res;
    list.lineRenderers.reserve(static_cast<std::size_t>(to));
    for (int key = from; key < to; ++key)
        list.lineRenderers.emplace_back(pool, pool->add(*res, key, vertexBuffers));
}

} // namespace bvxgllist
