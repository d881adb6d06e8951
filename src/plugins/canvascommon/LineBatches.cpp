#include "LineBatches.h"

#include "data/IndexInfo.h"
#include "data/PrimitiveInfo.h"
#include "data/SCSceneRes.h"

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

// Atomically lowers value to at most to.
void lowerTo(std::int32_t& value, std::int32_t to)
{
    std::int32_t seen = __atomic_load_n(&value, __ATOMIC_RELAXED);
    while (to < seen && !__atomic_compare_exchange_n(&value, &seen, to, true, __ATOMIC_RELAXED, __ATOMIC_RELAXED)) {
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
    const std::size_t n = static_cast<std::size_t>(primitives);
    // Each primitive's block (in m_reach for now) and number of indices, on several threads;
    // then where each primitive starts, and the segments written on several threads.
    m_starts.assign(n + 1, 0);
    m_reach.assign(n, -1);
    bvxheutils::forRanges(n, kGrain, [&](std::size_t from, std::size_t to) {
        for (std::size_t key = from; key < to; ++key) {
            const int block = batchedBlock(*res, static_cast<int>(key));
            m_reach[key] = block;
            if (block >= 0)
                m_starts[key + 1] = static_cast<std::uint32_t>(
                    segmentIndices(res->polylinePrimitives.getValue(static_cast<int>(key))));
        }
    });
    std::size_t total = 0;
    for (std::size_t key = 0; key < n; ++key) {
        const std::int32_t block = m_reach[key];
        if (block >= 0 && (m_blocks.empty() || m_blocks.back().first != block))
            m_blocks.emplace_back(block, res->indexBuffers.getValue(block));
        total += m_starts[key + 1];
        m_starts[key + 1] = static_cast<std::uint32_t>(total);
    }
    m_indices = std::vector<std::uint32_t>(total);
    bvxheutils::forRanges(n, kGrain, [&](std::size_t from, std::size_t to) {
        for (std::size_t key = from; key < to; ++key) {
            const std::int32_t block = m_reach[key];
            if (block < 0)
                continue;
            writeSegments(*res, static_cast<int>(key), block, m_indices.data() + m_starts[key]);
            m_reach[key] = static_cast<std::int32_t>(key);
        }
    });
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
    const std::uint32_t* list = m_indices.data();
    const auto low = [list](std::size_t s) { return std::min(list[2 * s], list[2 * s + 1]); };
    const auto high = [list](std::size_t s) { return std::max(list[2 * s], list[2 * s + 1]); };
    const auto blockOf = [&res](int key) { return res.polylineIndexBuffer.getValue(key); };
    const std::size_t vertices = std::size_t(top) + 1;
    const std::size_t primitives = m_reach.size();

    // The segments by their lower vertex, each bucket in list order: ends[v] is where the
    // bucket of vertex v ends in order. An entry holds what the comparisons read, so that a
    // bucket reads from one place. Each thread fills the buckets of its own vertices.
    struct Entry
    {
        std::uint32_t high;      // upper vertex
        std::uint32_t segment;   // position in the list
        std::int32_t primitive;
        bool out;
    };
    std::vector<std::uint32_t> ends(vertices + 1, 0);
    const std::size_t grain = std::max<std::size_t>(kGrain, vertices / 16 + 1);
    bvxheutils::forRanges(vertices, grain, [&](std::size_t from, std::size_t to) {
        for (std::size_t s = 0; s < segments; ++s) {
            const std::size_t v = low(s);
            if (v >= from && v < to)
                ++ends[v + 1];
        }
    });
    for (std::size_t v = 1; v <= vertices; ++v)
        ends[v] += ends[v - 1];
    std::vector<Entry> order(segments);
    bvxheutils::forRanges(vertices, grain, [&](std::size_t from, std::size_t to) {
        for (std::size_t key = 0; key < primitives; ++key)
            for (std::uint32_t s = m_starts[key] / 2; s < m_starts[key + 1] / 2; ++s) {
                const std::size_t v = low(s);
                if (v >= from && v < to)
                    order[ends[v]++] = Entry{high(s), s, static_cast<std::int32_t>(key), false};
            }
    });

    // A segment goes when an earlier segment of its block that stays has the same two
    // vertices; the primitive losing it reaches back to the one keeping it.
    std::vector<std::uint8_t> out(segments, 0);
    const bool oneBlock = m_blocks.size() == 1;
    bvxheutils::forRanges(vertices, grain, [&](std::size_t from, std::size_t to) {
        std::uint32_t begin = from == 0 ? 0 : ends[from - 1];
        for (std::size_t v = from; v < to; ++v) {
            const std::uint32_t end = ends[v];
            // A vertex of many segments: by upper vertex, then in list order (the order they
            // came in), so that the copies of a segment are side by side.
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
                // A few earlier copies are looked at; a segment whose block none of them
                // shares stays.
                for (std::uint32_t j = copies, seen = 0; j < i && seen < 8; ++j) {
                    const Entry& other = order[j];
                    if (other.high != entry.high || other.out)
                        continue;
                    ++seen;
                    if (oneBlock || blockOf(other.primitive) == blockOf(entry.primitive)) {
                        entry.out = true;
                        out[entry.segment] = 1;
                        lowerTo(m_reach[static_cast<std::size_t>(entry.primitive)], other.primitive);
                        break;
                    }
                }
            }
            begin = end;
        }
    });
    ends = std::vector<std::uint32_t>();
    order = std::vector<Entry>();

    // The segments that stay, into a list of their own: each thread counts its primitives'
    // segments, then writes them from where the ranges before it end.
    const std::size_t ranges = std::min<std::size_t>(64, (primitives + kGrain - 1) / kGrain);
    const std::size_t step = (primitives + ranges - 1) / ranges;
    std::vector<std::size_t> kept(ranges + 1, 0);
    bvxheutils::forRanges(ranges, 1, [&](std::size_t from, std::size_t to) {
        for (std::size_t r = from; r < to; ++r) {
            const std::size_t first = m_starts[std::min(primitives, r * step)];
            const std::size_t last = m_starts[std::min(primitives, (r + 1) * step)];
            std::size_t n = 0;
            for (std::size_t i = first; i < last; i += 2)
                n += out[i / 2] ? 0 : 2;
            kept[r + 1] = n;
        }
    });
    for (std::size_t r = 1; r <= ranges; ++r)
        kept[r] += kept[r - 1];
    std::vector<std::uint32_t> stay(kept.back());
    std::vector<std::uint32_t> starts(primitives + 1);
    bvxheutils::forRanges(ranges, 1, [&](std::size_t from, std::size_t to) {
        for (std::size_t r = from; r < to; ++r) {
            std::size_t write = kept[r];
            for (std::size_t key = std::min(primitives, r * step); key < std::min(primitives, (r + 1) * step); ++key) {
                starts[key] = static_cast<std::uint32_t>(write);
                for (std::uint32_t i = m_starts[key]; i < m_starts[key + 1]; i += 2)
                    if (!out[i / 2]) {
                        stay[write++] = list[i];
                        stay[write++] = list[i + 1];
                    }
            }
        }
    });
    starts[primitives] = static_cast<std::uint32_t>(kept.back());
    m_indices = std::move(stay);
    m_starts = std::move(starts);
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
                if (block < 0)
                    continue;
                const std::size_t at = m_whole.size();
                m_whole.resize(at + segmentIndices(res->polylinePrimitives.getValue(key)));
                writeSegments(*res, key, block, m_whole.data() + at);
            }
    count = static_cast<std::uint32_t>(m_whole.size());
    return m_whole.data();
}

} // namespace bvxgllist
