#include "LineRangeRenderers.h"

#include "data/IndexInfo.h"
#include "data/PrimitiveInfo.h"
#include "data/SCSceneRes.h"
#include "rendermodel/IRenderer.h"
#include "rendermodel/SCRenderLists.h"

#include <GL/glew.h>

#include "twinedge/Prefault.h"
#include "twinedge/Ranges.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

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

// Renderers of one kind placed side by side in one block, each made on whichever thread fills
// its range; every place is filled before the block is used or freed.
template <class T> class Slab {
public:
    explicit Slab(std::size_t count) :
        m_items(count ? static_cast<T*>(::operator new(count * sizeof(T))) : nullptr), m_count(count)
    { }
    ~Slab()
    {
        for (std::size_t i = 0; i < m_count; ++i)
            m_items[i].~T();
        ::operator delete(m_items);
    }
    Slab(const Slab&) = delete;
    Slab& operator=(const Slab&) = delete;

    template <class... Args> T* make(std::size_t i, Args&&... args)
    {
        return new (m_items + i) T(std::forward<Args>(args)...);
    }

private:
    T* m_items;
    std::size_t m_count;
};

// What a primitive's renderer is: its range, or one of the four kinds of a single segment.
enum Kind { kRange, kLines, kStrips, kBufferLines, kBufferStrips, kKinds };

Kind kindOf(const RangeRenderer& r, bool buffer)
{
    if (r.count() != 2 || (r.mode() != GL_LINES && r.mode() != GL_LINE_STRIP))
        return kRange;
    if (r.mode() == GL_LINES)
        return buffer ? kBufferLines : kLines;
    return buffer ? kBufferStrips : kStrips;
}

// The renderers of one pass, each kind in a block of its own.
struct Pool
{
    Pool(const std::shared_ptr<bvxsg::SCSceneRes>& resources, const std::size_t (&counts)[kKinds]) :
        res(resources), renderers(counts[kRange]), lines(counts[kLines]), strips(counts[kStrips]),
        bufferLines(counts[kBufferLines]), bufferStrips(counts[kBufferStrips])
    { }

    std::shared_ptr<bvxsg::SCSceneRes> res;   // keeps the index memory alive
    Slab<RangeRenderer> renderers;
    Slab<PairRenderer<GL_LINES, false>> lines;
    Slab<PairRenderer<GL_LINE_STRIP, false>> strips;
    Slab<PairRenderer<GL_LINES, true>> bufferLines;
    Slab<PairRenderer<GL_LINE_STRIP, true>> bufferStrips;

    // The renderer of r, of kind k, at place i of its kind's block.
    bvxgl::IRenderer* make(const RangeRenderer& r, Kind k, std::size_t i)
    {
        switch (k) {
        case kLines: return lines.make(i, r.address());
        case kStrips: return strips.make(i, r.address());
        case kBufferLines: return bufferLines.make(i, r.address());
        case kBufferStrips: return bufferStrips.make(i, r.address());
        default: return renderers.make(i, r);
        }
    }
};

} // namespace

void appendLineRenderers(const std::shared_ptr<bvxsg::SCSceneRes>& res, bvxgl::SCListRenderer& list,
                         bool vertexBuffers, std::size_t grain)
{
    if (!res)
        return;
    const std::size_t from = list.lineRenderers.size();
    const std::size_t to = static_cast<std::size_t>(res->polylinePrimitives.size());
    if (from >= to)
        return;
    const bvxsg::SCSceneRes& resources = *res;
    // First the renderers of each kind every range of primitives makes, then each range makes
    // its own at the places that gives, on several threads: the same renderers in the same
    // order as made one after another.
    if (grain == 0)
        grain = 1;
    const std::size_t count = to - from;
    const std::size_t rangeCount = (count + grain - 1) / grain;
    std::vector<std::array<std::size_t, kKinds>> places(rangeCount);
    const auto keysOf = [&](std::size_t r, const auto& job) {
        for (std::size_t key = from + r * grain; key < std::min(to, from + (r + 1) * grain); ++key) {
            const RangeRenderer range = rangeOf(resources, static_cast<int>(key), vertexBuffers);
            job(key, range, kindOf(range, vertexBuffers));
        }
    };
    bvxheutils::forRanges(rangeCount, 1, [&](std::size_t first, std::size_t last) {
        for (std::size_t r = first; r < last; ++r) {
            places[r].fill(0);
            keysOf(r, [&](std::size_t, const RangeRenderer&, Kind k) { ++places[r][k]; });
        }
    });
    std::size_t totals[kKinds] = {};
    for (std::array<std::size_t, kKinds>& range : places)
        for (int k = 0; k < kKinds; ++k) {
            const std::size_t n = range[std::size_t(k)];
            range[std::size_t(k)] = totals[k];
            totals[k] += n;
        }
    auto pool = std::make_shared<Pool>(res, totals);
    // The entries of each range hold the pool through an owner of their own, so that threads
    // do not count on one. Everything that can fail is done before the list grows.
    std::vector<std::shared_ptr<std::shared_ptr<Pool>>> owners(rangeCount);
    for (auto& owner : owners)
        owner = std::make_shared<std::shared_ptr<Pool>>(pool);
    bvxheutils::resizePrefaulted(list.lineRenderers, to);
    std::shared_ptr<bvxgl::IRenderer>* out = list.lineRenderers.data();
    bvxheutils::forRanges(rangeCount, 1, [&](std::size_t first, std::size_t last) {
        for (std::size_t r = first; r < last; ++r) {
            const std::shared_ptr<std::shared_ptr<Pool>>& owner = owners[r];
            std::array<std::size_t, kKinds>& next = places[r];
            keysOf(r, [&](std::size_t key, const RangeRenderer& range, Kind k) {
                out[key] = std::shared_ptr<bvxgl::IRenderer>(owner, pool->make(range, k, next[k]++));
            });
        }
    });
}

} // namespace bvxgllist
