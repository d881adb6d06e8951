#include "LineBatches.h"

#include "data/IndexInfo.h"
#include "data/PrimitiveInfo.h"
#include "data/SCSceneRes.h"

#include "twinedge/PageArray.h"
#include "twinedge/Ranges.h"

#include <algorithm>

namespace bvxgllist {

namespace {

// Primitives or vertices a thread takes at the least.
constexpr std::size_t kGrain = 1 << 15;
// The first index of a segment left out of the list while it is being made.
constexpr std::uint32_t kGone = 0xffffffffu;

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
    m_whole.clear();
    m_indices = std::vector<std::uint32_t>();
    const int primitives = res->polylinePrimitives.size();
    const std::size_t n = static_cast<std::size_t>(primitives);
    // Each primitive's block and number of indices, on several threads; then where each
    // primitive starts, and the segments written on several threads.
    m_starts.assign(n + 1, 0);
    m_back.assign(n, kUnbatched);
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
    // The whole list lives only while the repeats are found: from pages given back when freed,
    // so that the process does not keep it (see PageArray.h).
    bvxheutils::PageArray<std::uint32_t> whole = bvxheutils::makePageArray<std::uint32_t>(total);
    bvxheutils::forRanges(n, kGrain, [&](std::size_t from, std::size_t to) {
        for (std::size_t key = from; key < to; ++key) {
            const std::int32_t block = blocks[key];
            if (block < 0)
                continue;
            writeSegments(*res, static_cast<int>(key), block, whole.get() + m_starts[key]);
            m_back[key] = 0;
        }
    });
    if (!leaveOutRepeats(*res, whole.get(), total))
        m_indices.assign(whole.get(), whole.get() + total);
}

bool LineBatches::leaveOutRepeats(const bvxsg::SCSceneRes& res, std::uint32_t* list, std::size_t indices)
{
    const std::size_t segments = indices / 2;
    if (segments < 2)
        return false;
    std::uint32_t top = 0;
    for (std::size_t i = 0; i < indices; ++i)
        top = std::max(top, list[i]);
    // Vertex numbers far beyond the segments' count would make the buckets below larger than
    // the list: every segment is kept then.
    if (std::size_t(top) >= 4 * segments + 1024 || top == kGone)
        return false;
    const auto low = [list](std::size_t s) { return std::min(list[2 * s], list[2 * s + 1]); };
    const auto high = [list](std::size_t s) { return std::max(list[2 * s], list[2 * s + 1]); };
    const auto blockOf = [&res](int key) { return res.polylineIndexBuffer.getValue(key); };
    const std::size_t vertices = std::size_t(top) + 1;
    const std::size_t primitives = m_back.size();

    // The segments in groups of nearby lower vertices (a group's vertices share all bits above
    // the low `shift` ones), each thread placing the segments of its own range of the list;
    // then each group sorted by its two vertices and its place in the list, so that the copies
    // of a segment are side by side, the first one first.
    struct Entry
    {
        std::uint32_t low, high, segment;
        bool operator<(const Entry& o) const
        {
            return low != o.low ? low < o.low : high != o.high ? high < o.high : segment < o.segment;
        }
    };
    unsigned shift = 0;
    while ((vertices >> shift) > std::max<std::size_t>(1, segments / 512))
        ++shift;
    const std::size_t groups = (vertices >> shift) + 1;
    const std::size_t threads = std::min<std::size_t>(16, (segments + kGrain - 1) / kGrain);
    const std::size_t step = (segments + threads - 1) / threads;
    // placed[t * groups + g]: the segments of thread t's range in group g, then where they go.
    std::vector<std::uint32_t> placed(threads * groups, 0);
    bvxheutils::forRanges(threads, 1, [&](std::size_t from, std::size_t to) {
        for (std::size_t t = from; t < to; ++t)
            for (std::size_t s = t * step; s < std::min(segments, (t + 1) * step); ++s)
                ++placed[t * groups + (low(s) >> shift)];
    });
    std::vector<std::uint32_t> groupStart(groups + 1, 0);
    std::uint32_t at = 0;
    for (std::size_t g = 0; g < groups; ++g) {
        groupStart[g] = at;
        for (std::size_t t = 0; t < threads; ++t) {
            const std::uint32_t n = placed[t * groups + g];
            placed[t * groups + g] = at;
            at += n;
        }
    }
    groupStart[groups] = at;
    bvxheutils::PageArray<Entry> order = bvxheutils::makePageArray<Entry>(segments);
    bvxheutils::forRanges(threads, 1, [&](std::size_t from, std::size_t to) {
        for (std::size_t t = from; t < to; ++t)
            for (std::size_t s = t * step; s < std::min(segments, (t + 1) * step); ++s) {
                const std::uint32_t v = low(s);
                order[placed[t * groups + (v >> shift)]++] =
                    Entry{v, high(s), static_cast<std::uint32_t>(s)};
            }
    });
    placed = std::vector<std::uint32_t>();

    // A segment goes when an earlier segment of its block that stays has the same two
    // vertices: its two indices become kGone and the segment kept (the list is not read again
    // before the compaction below, and no vertex number reaches kGone here).
    // The primitive holding segment s: first the one of key s, which holds it when every
    // primitive before is one segment (a mesh's hard edges), else a search of the starts.
    const auto primitiveOf = [this, primitives](std::uint32_t s) {
        const std::uint32_t index = 2 * s;
        const std::size_t guess = std::min<std::size_t>(s, primitives - 1);
        if (m_starts[guess] <= index && index < m_starts[guess + 1])
            return static_cast<std::int32_t>(guess);
        const auto at = std::upper_bound(m_starts.begin(), m_starts.end(), index);
        return static_cast<std::int32_t>(at - m_starts.begin()) - 1;
    };
    std::uint32_t* const write = list;
    const bool oneBlock = m_blocks.size() == 1;
    bvxheutils::forRanges(groups, std::max<std::size_t>(1, groups / 64), [&](std::size_t from, std::size_t to) {
        for (std::size_t g = from; g < to; ++g) {
            Entry* const first = order.get() + groupStart[g];
            Entry* const last = order.get() + groupStart[g + 1];
            std::sort(first, last);
            for (Entry* copies = first; copies < last;) {
                Entry* end = copies + 1;
                while (end < last && end->low == copies->low && end->high == copies->high)
                    ++end;
                // The first copy of each block stays (up to eight blocks are told apart; a copy
                // of a further block stays too); each later copy goes.
                const Entry* stays[8] = {copies};
                int kept = 1;
                for (Entry* e = copies + 1; e < end; ++e) {
                    const Entry* same = nullptr;
                    for (int k = 0; k < kept && !same; ++k)
                        if (oneBlock || blockOf(primitiveOf(stays[k]->segment)) == blockOf(primitiveOf(e->segment)))
                            same = stays[k];
                    if (same) {
                        write[2 * e->segment] = kGone;
                        write[2 * e->segment + 1] = same->segment;
                    } else if (kept < 8) {
                        stays[kept++] = e;
                    }
                }
                copies = end;
            }
        }
    });
    order.reset();

    // The segments that stay, into a list of their own: each thread counts its primitives'
    // segments, then writes them from where the ranges before it end; a primitive that lost a
    // segment reaches back to the one keeping it.
    const std::size_t ranges = std::min<std::size_t>(64, (primitives + kGrain - 1) / kGrain);
    const std::size_t span = (primitives + ranges - 1) / ranges;
    std::vector<std::size_t> kept(ranges + 1, 0);
    bvxheutils::forRanges(ranges, 1, [&](std::size_t from, std::size_t to) {
        for (std::size_t r = from; r < to; ++r) {
            const std::size_t first = m_starts[std::min(primitives, r * span)];
            const std::size_t last = m_starts[std::min(primitives, (r + 1) * span)];
            std::size_t n = 0;
            for (std::size_t i = first; i < last; i += 2)
                n += list[i] == kGone ? 0 : 2;
            kept[r + 1] = n;
        }
    });
    for (std::size_t r = 1; r <= ranges; ++r)
        kept[r] += kept[r - 1];
    std::vector<std::uint32_t> stay(kept.back());
    std::vector<std::uint32_t> starts(primitives + 1);
    bvxheutils::forRanges(ranges, 1, [&](std::size_t from, std::size_t to) {
        for (std::size_t r = from; r < to; ++r) {
            std::size_t put = kept[r];
            for (std::size_t key = std::min(primitives, r * span); key < std::min(primitives, (r + 1) * span); ++key) {
                starts[key] = static_cast<std::uint32_t>(put);
                std::int32_t reach = static_cast<std::int32_t>(key);
                for (std::uint32_t i = m_starts[key]; i < m_starts[key + 1]; i += 2) {
                    if (list[i] == kGone) {
                        reach = std::min(reach, primitiveOf(list[i + 1]));
                        continue;
                    }
                    stay[put++] = list[i];
                    stay[put++] = list[i + 1];
                }
                if (m_back[key] != kUnbatched)
                    m_back[key] = static_cast<std::uint16_t>(
                        std::min<std::size_t>(kFar, key - static_cast<std::size_t>(reach)));
            }
        }
    });
    starts[primitives] = static_cast<std::uint32_t>(kept.back());
    m_indices = std::move(stay);
    m_starts = std::move(starts);
    return true;
}

LineBatches::Range LineBatches::range(int primitive) const
{
    if (primitive < 0 || static_cast<std::size_t>(primitive) + 1 >= m_starts.size())
        return Range();
    const std::size_t p = static_cast<std::size_t>(primitive);
    const std::uint16_t back = m_back[p];
    if (back == kUnbatched)
        return Range();
    // A reach too far back to be told is taken as the first primitive: a run not starting
    // there draws its whole segments.
    const int reach = back == kFar ? 0 : primitive - back;
    return Range{m_starts[p], m_starts[p + 1] - m_starts[p], reach, true};
}

const std::uint32_t* LineBatches::wholeSegments(int from, int last, std::uint32_t& count)
{
    count = 0;
    const std::shared_ptr<bvxsg::SCSceneRes> res = m_res.lock();
    if (!res || from < 0 || from > last || last >= res->polylinePrimitives.size() ||
        static_cast<std::size_t>(last) >= m_back.size())
        return nullptr;
    // The same runs come back frame after frame while the rows stay as they are.
    ++m_wholeUse;
    for (Whole& w : m_whole)
        if (w.from == from && w.last == last) {
            w.used = m_wholeUse;
            count = static_cast<std::uint32_t>(w.indices.size());
            return w.indices.data();
        }
    if (m_whole.size() == kWholeRuns)
        m_whole.erase(std::min_element(m_whole.begin(), m_whole.end(),
                                       [](const Whole& a, const Whole& b) { return a.used < b.used; }));
    Whole w{from, last, m_wholeUse, {}};
    std::size_t total = 0;
    const auto batched = [&](int key) {
        return m_back[static_cast<std::size_t>(key)] != kUnbatched ? batchedBlock(*res, key) : -1;
    };
    for (int key = from; key <= last; ++key)
        if (batched(key) >= 0)
            total += segmentIndices(res->polylinePrimitives.getValue(key));
    w.indices.resize(total);
    std::size_t at = 0;
    for (int key = from; key <= last; ++key) {
        const int block = batched(key);
        if (block < 0)
            continue;
        writeSegments(*res, key, block, w.indices.data() + at);
        at += segmentIndices(res->polylinePrimitives.getValue(key));
    }
    m_whole.push_back(std::move(w));
    count = static_cast<std::uint32_t>(total);
    return m_whole.back().indices.data();
}

} // namespace bvxgllist
