#include "LineBatches.h"

#include "data/IndexInfo.h"
#include "data/PrimitiveInfo.h"
#include "data/SCSceneRes.h"

#include "twinedge/PageArray.h"
#include "twinedge/Prefault.h"
#include "twinedge/Ranges.h"

#include <algorithm>

namespace bvxgllist {

namespace {

// Primitives or vertices a thread takes at the least.
constexpr std::size_t kGrain = 1 << 15;
// The index block of line primitive key when the primitive is a strip, loop or line list over
// a valid range of it, else -1.
int batchedBlock(const bvxsg::SCSceneRes& res, int key)
{
    const bvxsg::PrimitiveInfo& p = res.polylinePrimitives.getValue(key);
    const bvxsg::Container<int, int>& blocks = res.polylineIndexBuffer;
    const int block = key < blocks.size() ? blocks.getValue(key) : -1;
    if (block < 0 || block >= res.indexBuffers.size())
        return -1;
    const std::shared_ptr<bvxsg::IndexInfo>& info = res.indexBuffers.getValue(block);
    if (!info || !info->data || p.first < 0 || p.count < 2 ||
        static_cast<long long>(p.first) + p.count > info->count)
        return -1;
    const bool line = p.mode == bvxsg::PrimitiveInfo::MODE_LINE_STRIP || p.mode == 2 /* GL_LINE_LOOP */ ||
                      p.mode == bvxsg::PrimitiveInfo::MODE_LINES;
    return line ? block : -1;
}

// The number of indices (two a segment) primitive key, which batchedBlock accepted, gives.
std::size_t segmentIndices(const bvxsg::PrimitiveInfo& p)
{
    if (p.mode == bvxsg::PrimitiveInfo::MODE_LINES)
        return std::size_t(p.count & ~1);
    return 2 * std::size_t(p.count - 1) + (p.mode == 2 ? 2 : 0);
}

// Writes the segments of primitive key, which batchedBlock accepted, from out on.
void writeSegments(const bvxsg::SCSceneRes& res, int key, int block, std::uint32_t* out)
{
    const bvxsg::PrimitiveInfo& p = res.polylinePrimitives.getValue(key);
    const int* v = res.indexBuffers.getValue(block)->data.get() + p.first;
    if (p.mode == bvxsg::PrimitiveInfo::MODE_LINES) {
        std::copy(v, v + (p.count & ~1), out);
        return;
    }
    for (int i = 0; i + 1 < p.count; ++i) {
        *out++ = static_cast<std::uint32_t>(v[i]);
        *out++ = static_cast<std::uint32_t>(v[i + 1]);
    }
    if (p.mode == 2) {   // the loop closes
        *out++ = static_cast<std::uint32_t>(v[p.count - 1]);
        *out = static_cast<std::uint32_t>(v[0]);
    }
}

} // namespace

bool LineBatches::current(const std::shared_ptr<bvxsg::SCSceneRes>& res) const
{
    if (m_res.owner_before(res) || res.owner_before(m_res) || m_res.expired())
        return false;
    if (m_starts.size() != static_cast<std::size_t>(res->polylinePrimitives.size()) + 1)
        return false;
    for (const auto& [block, seen] : m_blocks)
        if (block >= res->indexBuffers.size() || seen.lock() != res->indexBuffers.getValue(block))
            return false;
    return true;
}

void LineBatches::refresh(const std::shared_ptr<bvxsg::SCSceneRes>& res)
{
    if (!res) {
        *this = LineBatches();
        return;
    }
    if (current(res))
        return;
    m_res = res;
    m_blocks.clear();
    m_indices = std::vector<std::uint32_t>();
    const int primitives = res->polylinePrimitives.size();
    const std::size_t n = static_cast<std::size_t>(primitives);
    // Each primitive's block and number of indices, on several threads; then where each
    // primitive starts, and the segments written on several threads.
    m_starts.assign(n + 1, 0);
    bvxheutils::PageArray<std::int32_t> blocks = bvxheutils::makePageArray<std::int32_t>(n);
    bvxheutils::forRanges(n, kGrain, [&](std::size_t from, std::size_t to) {
        for (std::size_t key = from; key < to; ++key) {
            const int block = batchedBlock(*res, static_cast<int>(key));
            blocks[key] = block;
            if (block >= 0)
                m_starts[key + 1] = static_cast<std::uint32_t>(
                    segmentIndices(res->polylinePrimitives.getValue(static_cast<int>(key))));
        }
    });
    std::size_t total = 0;
    for (std::size_t key = 0; key < n; ++key) {
        const std::int32_t block = blocks[key];
        if (block >= 0 && (m_blocks.empty() || m_blocks.back().first != block))
            m_blocks.emplace_back(block, res->indexBuffers.getValue(block));
        total += m_starts[key + 1];
        m_starts[key + 1] = static_cast<std::uint32_t>(total);
    }
    bvxheutils::resizePrefaulted(m_indices, total);
    bvxheutils::forRanges(n, kGrain, [&](std::size_t from, std::size_t to) {
        for (std::size_t key = from; key < to; ++key) {
            const std::int32_t block = blocks[key];
            if (block < 0)
                continue;
            writeSegments(*res, static_cast<int>(key), block, m_indices.data() + m_starts[key]);
        }
    });
}

LineBatches::Range LineBatches::range(int primitive) const
{
    if (primitive < 0 || static_cast<std::size_t>(primitive) + 1 >= m_starts.size())
        return Range();
    const std::size_t p = static_cast<std::size_t>(primitive);
    return Range{m_starts[p], m_starts[p + 1] - m_starts[p]};
}

} // namespace bvxgllist
