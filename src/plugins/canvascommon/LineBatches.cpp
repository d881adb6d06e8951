#include "LineBatches.h"

#include "data/IndexInfo.h"
#include "data/PrimitiveInfo.h"
#include "data/SCSceneRes.h"

namespace bvxgllist {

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
    m_starts.clear();
    m_starts.reserve(static_cast<std::size_t>(res->polylinePrimitives.size()) + 1);
    m_indices.clear();
    const bvxsg::Container<int, int>& blocks = res->polylineIndexBuffer;
    std::size_t segments = 0;
    for (const bvxsg::PrimitiveInfo& p : res->polylinePrimitives)
        segments += p.count > 1 ? std::size_t(p.count) : 0;
    m_indices.reserve(2 * segments);
    for (int key = 0; key < res->polylinePrimitives.size(); ++key) {
        m_starts.push_back(static_cast<std::uint32_t>(m_indices.size()));
        const bvxsg::PrimitiveInfo& p = res->polylinePrimitives.getValue(key);
        const int block = key < blocks.size() ? blocks.getValue(key) : -1;
        if (block < 0 || block >= res->indexBuffers.size())
            continue;
        const std::shared_ptr<bvxsg::IndexInfo>& info = res->indexBuffers.getValue(block);
        if (!info || !info->data || p.first < 0 || p.count < 2 ||
            static_cast<long long>(p.first) + p.count > info->count)
            continue;
        const bool strip = p.mode == bvxsg::PrimitiveInfo::MODE_LINE_STRIP;
        const bool loop = p.mode == 2;   // GL_LINE_LOOP
        const bool list = p.mode == bvxsg::PrimitiveInfo::MODE_LINES;
        if (!strip && !loop && !list)
            continue;
        if (m_blocks.empty() || m_blocks.back().first != block)
            m_blocks.emplace_back(block, info);
        const int* v = info->data.get() + p.first;
        if (list) {
            m_indices.insert(m_indices.end(), v, v + (p.count & ~1));
        } else {
            for (int i = 0; i + 1 < p.count; ++i) {
                m_indices.push_back(static_cast<std::uint32_t>(v[i]));
                m_indices.push_back(static_cast<std::uint32_t>(v[i + 1]));
            }
            if (loop) {
                m_indices.push_back(static_cast<std::uint32_t>(v[p.count - 1]));
                m_indices.push_back(static_cast<std::uint32_t>(v[0]));
            }
        }
    }
    m_starts.push_back(static_cast<std::uint32_t>(m_indices.size()));
}

LineBatches::Range LineBatches::range(int primitive) const
{
    if (primitive < 0 || static_cast<std::size_t>(primitive) + 1 >= m_starts.size())
        return Range();
    const std::uint32_t first = m_starts[static_cast<std::size_t>(primitive)];
    return Range{first, m_starts[static_cast<std::size_t>(primitive) + 1] - first};
}

} // namespace bvxgllist
