#include "LineBatches.h"

#include "data/IndexInfo.h"
#include "data/PrimitiveInfo.h"
#include "data/SCSceneRes.h"

#include <algorithm>

namespace bvxgllist {

namespace {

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

// Appends the segments of primitive key, which batchedBlock accepted, to out.
void appendSegments(const bvxsg::SCSceneRes& res, int key, int block, std::vector<std::uint32_t>& out)
{
    const bvxsg::PrimitiveInfo& p = res.polylinePrimitives.getValue(key);
    const int* v = res.indexBuffers.getValue(block)->data.get() + p.first;
    if (p.mode == bvxsg::PrimitiveInfo::MODE_LINES) {
        out.insert(out.end(), v, v + (p.count & ~1));
        return;
    }
    for (int i = 0; i + 1 < p.count; ++i) {
        out.push_back(static_cast<std::uint32_t>(v[i]));
        out.push_back(static_cast<std::uint32_t>(v[i + 1]));
    }
    if (p.mode == 2) {   // the loop closes
        out.push_back(static_cast<std::uint32_t>(v[p.count - 1]));
        out.push_back(static_cast<std::uint32_t>(v[0]));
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
    m_whole = std::vector<std::uint32_t>();
    const int primitives = res->polylinePrimitives.size();
    m_starts.clear();
    m_starts.reserve(static_cast<std::size_t>(primitives) + 1);
    m_reach.assign(static_cast<std::size_t>(primitives), -1);
    m_indices.clear();
    std::size_t segments = 0;
    for (const bvxsg::PrimitiveInfo& p : res->polylinePrimitives)
        segments += p.count > 1 ? std::size_t(p.count) : 0;
    m_indices.reserve(2 * segments);
    for (int key = 0; key < primitives; ++key) {
        m_starts.push_back(static_cast<std::uint32_t>(m_indices.size()));
        const int block = batchedBlock(*res, key);
        if (block < 0)
            continue;
        if (m_blocks.empty() || m_blocks.back().first != block)
            m_blocks.emplace_back(block, res->indexBuffers.getValue(block));
        m_reach[static_cast<std::size_t>(key)] = key;
        appendSegments(*res, key, block, m_indices);
    }
    m_starts.push_back(static_cast<std::uint32_t>(m_indices.size()));
    leaveOutRepeats(*res);
}

void LineBatches::leaveOutRepeats(const bvxsg::SCSceneRes& res)
{
    const std::size_t segments = m_indices.size() / 2;
    if (segments < 2)
        return;
    std::uint32_t top = 0;
    for (std::uint32_t v : m_indices)
        top = std::max(top, v);
    // Vertex numbers far beyond the segments' count would make the buckets below larger than
    // the list: every segment is kept then.
    if (std::size_t(top) >= 4 * segments + 1024)
        return;
    const auto low = [this](std::size_t s) { return std::min(m_indices[2 * s], m_indices[2 * s + 1]); };
    const auto high = [this](std::size_t s) { return std::max(m_indices[2 * s], m_indices[2 * s + 1]); };
    const auto blockOf = [&res](int key) { return res.polylineIndexBuffer.getValue(key); };

    // The segments by their lower vertex, each bucket in list order: ends[v] is where the
    // bucket of vertex v ends in order. An entry holds what the comparisons read, so that a
    // bucket reads from one place.
    struct Entry
    {
        std::uint32_t high;      // upper vertex
        std::uint32_t segment;   // position in the list
        std::int32_t primitive;
        bool out;
    };
    std::vector<std::uint32_t> ends(std::size_t(top) + 2, 0);
    for (std::size_t s = 0; s < segments; ++s)
        ++ends[std::size_t(low(s)) + 1];
    for (std::size_t v = 1; v < ends.size(); ++v)
        ends[v] += ends[v - 1];
    std::vector<Entry> order(segments);
    for (std::size_t key = 0; key + 1 < m_starts.size(); ++key)
        for (std::uint32_t s = m_starts[key] / 2; s < m_starts[key + 1] / 2; ++s)
            order[ends[low(s)]++] = Entry{high(s), s, static_cast<std::int32_t>(key), false};

    // A segment goes when an earlier segment of its block that stays has the same two
    // vertices; the primitive losing it reaches back to the one keeping it.
    std::vector<bool> out(segments, false);
    const bool oneBlock = m_blocks.size() == 1;
    std::uint32_t begin = 0;
    for (std::size_t v = 0; v + 1 < ends.size(); ++v) {
        const std::uint32_t end = ends[v];
        // A vertex of many segments: by upper vertex, then in list order (the order they came
        // in), so that the copies of a segment are side by side.
        const bool sorted = end - begin > 16;
        if (sorted)
            std::sort(order.begin() + begin, order.begin() + end, [](const Entry& x, const Entry& y) {
                return x.high != y.high ? x.high < y.high : x.segment < y.segment;
            });
        std::uint32_t copies = begin;   // where the earlier copies start
        for (std::uint32_t i = begin + 1; i < end; ++i) {
            Entry& entry = order[i];
            if (sorted && entry.high != order[i - 1].high)
                copies = i;
            // A few earlier copies are looked at; a segment whose block none of them shares stays.
            for (std::uint32_t j = copies, seen = 0; j < i && seen < 8; ++j) {
                const Entry& other = order[j];
                if (other.high != entry.high || other.out)
                    continue;
                ++seen;
                if (oneBlock || blockOf(other.primitive) == blockOf(entry.primitive)) {
                    entry.out = true;
                    out[entry.segment] = true;
                    std::int32_t& reach = m_reach[static_cast<std::size_t>(entry.primitive)];
                    reach = std::min(reach, other.primitive);
                    break;
                }
            }
        }
        begin = end;
    }
    ends = std::vector<std::uint32_t>();
    order = std::vector<Entry>();

    std::size_t write = 0;
    std::uint32_t from = m_starts.front();
    for (std::size_t key = 0; key + 1 < m_starts.size(); ++key) {
        const std::uint32_t to = m_starts[key + 1];
        m_starts[key] = static_cast<std::uint32_t>(write);
        for (std::uint32_t i = from; i < to; i += 2)
            if (!out[i / 2]) {
                m_indices[write++] = m_indices[i];
                m_indices[write++] = m_indices[i + 1];
            }
        from = to;
    }
    m_starts.back() = static_cast<std::uint32_t>(write);
    m_indices.resize(write);
    m_indices.shrink_to_fit();
}

LineBatches::Range LineBatches::range(int primitive) const
{
    if (primitive < 0 || static_cast<std::size_t>(primitive) + 1 >= m_starts.size())
        return Range();
    const std::size_t p = static_cast<std::size_t>(primitive);
    const std::int32_t reach = m_reach[p];
    if (reach < 0)
        return Range();
    return Range{m_starts[p], m_starts[p + 1] - m_starts[p], reach, true};
}

const std::uint32_t* LineBatches::wholeSegments(int from, int last, std::uint32_t& count)
{
    m_whole.clear();
    const std::shared_ptr<bvxsg::SCSceneRes> res = m_res.lock();
    if (res && from >= 0 && from <= last && last < res->polylinePrimitives.size() &&
        static_cast<std::size_t>(last) < m_reach.size())
        for (int key = from; key <= last; ++key)
            if (m_reach[static_cast<std::size_t>(key)] >= 0) {
                const int block = batchedBlock(*res, key);
                if (block >= 0)
                    appendSegments(*res, key, block, m_whole);
            }
    count = static_cast<std::uint32_t>(m_whole.size());
    return m_whole.data();
}

} // namespace bvxgllist
