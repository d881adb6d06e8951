#include "twinedge/HardEdges.h"

#include "twinedge/Prefault.h"
#include "twinedge/Ranges.h"

#include "math/PointUtils.h"
#include "math/TupleEqualTo.h"
#include "math/TupleUtils.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace bvxheutils {

namespace {

typedef bvxmath::Tuple<float, 3> Vec3;
typedef bvxmath::TupleUtils<float, 3> V3;

// Normals differing by more than this in any component make a hard edge.
const float kHardTolerance = 0.575f;
// Junctions at more than this interior angle (degrees) continue a polyline.
const float kStraightAngle = 135.0f;
const float kDegreesPerRadian = 57.2957764f;

Vec3 point3(const double* v, std::size_t i)
{
    return Vec3(static_cast<float>(v[i]), static_cast<float>(v[i + 1]),
                static_cast<float>(v[i + 2]));
}

// Work below this many items runs on the calling thread only.
const std::size_t kGrain = 1 << 16;

} // namespace

HardEdges::HardEdges(const double* coordinates, const double* normals,
                     const std::uint32_t* indices, std::size_t words, int layout,
                     std::uint32_t unit)
    : m_coordinates(coordinates), m_givenNormals(normals), m_indices(indices), m_unit(unit)
{
    if (layout >= 0 && layout < 4 && indices && coordinates) {
        m_layout = kTriangleLayouts[layout];
        m_triangles = words / static_cast<std::size_t>(m_layout.words);
    }
}

void HardEdges::build(std::vector<int>& points, std::vector<int>& starts,
                      std::vector<int>& counts)
{
    readTriangles();
    const std::uint32_t range = denseIds();
    pairTwins(range);
    // Without a hard half-edge no walk finds a chain (a smooth closed mesh).
    if (const std::size_t hard = markHard())
        walk(range, hard, points, starts, counts);
    m_origins.reset();
}

void HardEdges::readTriangles()
{
    m_halfEdges = 3 * m_triangles;
    m_origins = makePageArray<std::uint32_t>(m_halfEdges);
    forRanges(m_triangles, kGrain, [this](std::size_t first, std::size_t last) {
        for (std::size_t t = first; t < last; ++t) {
            const std::uint32_t* w = m_indices + t * static_cast<std::size_t>(m_layout.words);
            m_origins[3 * t] = w[m_layout.a];
            m_origins[3 * t + 1] = w[m_layout.b];
            m_origins[3 * t + 2] = w[m_layout.c];
        }
    });
}

bvxmath::Tuple<float, 3> HardEdges::normal(std::size_t t) const
{
    const std::uint32_t* w = m_indices + t * static_cast<std::size_t>(m_layout.words);
    if (m_givenNormals)
        return point3(m_givenNormals, std::size_t(w[0]) * m_unit);
    const Vec3 pa = point3(m_coordinates, std::size_t(w[m_layout.a]) * m_unit),
               pb = point3(m_coordinates, std::size_t(w[m_layout.b]) * m_unit),
               pc = point3(m_coordinates, std::size_t(w[m_layout.c]) * m_unit);
    return bvxmath::PointUtils::cross(V3::subtract(pb, pc), V3::subtract(pb, pa));
}

std::uint32_t HardEdges::denseIds()
{
    // Words index tables of their own range when that range is near the number of half-edges
    // (offsets or numbers of a packed coordinate array); else they are replaced by their ranks,
    // which keep their order.
    if (m_halfEdges == 0)
        return 0;
    std::uint32_t* const origins = m_origins.get();
    const std::uint32_t top = *std::max_element(origins, origins + m_halfEdges);
    const std::size_t limit = 8 * m_halfEdges + 1024;
    if (top < limit && top != kNone)
        return top + 1;
    m_ranks.assign(origins, origins + m_halfEdges);
    std::sort(m_ranks.begin(), m_ranks.end());
    m_ranks.erase(std::unique(m_ranks.begin(), m_ranks.end()), m_ranks.end());
    m_ranks.shrink_to_fit();
    forRanges(m_halfEdges, kGrain, [this, origins](std::size_t first, std::size_t last) {
        for (std::size_t s = first; s < last; ++s)
            origins[s] = static_cast<std::uint32_t>(
                std::lower_bound(m_ranks.begin(), m_ranks.end(), origins[s]) - m_ranks.begin());
    });
    return static_cast<std::uint32_t>(m_ranks.size());
}

void HardEdges::pairTwins(std::uint32_t range)
{
    // The half-edges are bucketed by the lower vertex of their undirected pair and each bucket is
    // ordered by (higher vertex, direction, number), so that within one pair the first
    // half-edge in each direction comes first. Those two become twins; later half-edges of a
    // direction (non-manifold or inconsistently oriented edges), lone directions and sides from
    // a vertex to itself stay without a twin.
    const std::size_t count = m_halfEdges;
    m_twins = makePageArray<std::uint32_t>(count);
    if (count == 0)
        return;
    const std::uint32_t* origins = m_origins.get();
    const auto lower = [origins](std::size_t s) {
        return std::min(origins[s], origins[next(s)]);
    };
    // Counted and filled on several threads: the order within a bucket does not matter, since
    // the sort below orders it completely.
    PageArray<std::atomic<std::uint32_t>> cursor = makePageArray<std::atomic<std::uint32_t>>(std::size_t(range) + 1);
    forRanges(std::size_t(range) + 1, kGrain, [&cursor](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i)
            cursor[i].store(0, std::memory_order_relaxed);
    });
    forRanges(count, kGrain, [&](std::size_t first, std::size_t last) {
        for (std::size_t s = first; s < last; ++s)
            cursor[lower(s) + 1].fetch_add(1, std::memory_order_relaxed);
    });
    const PageArray<std::uint32_t> bucket = makePageArray<std::uint32_t>(std::size_t(range) + 1);
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i <= range; ++i) {
        sum += cursor[i].load(std::memory_order_relaxed);
        bucket[i] = sum;
        cursor[i].store(sum, std::memory_order_relaxed);
    }
    const PageArray<std::uint32_t> order = makePageArray<std::uint32_t>(count);
    forRanges(count, kGrain, [&](std::size_t first, std::size_t last) {
        for (std::size_t s = first; s < last; ++s)
            order[cursor[lower(s)].fetch_add(1, std::memory_order_relaxed)] = static_cast<std::uint32_t>(s);
    });
    cursor.reset();
    forRanges(range, kGrain, [&](std::size_t firstLo, std::size_t lastLo) {
        // higher vertex << 32 | reversed << 31 | half-edge
        std::vector<std::uint64_t> keys;
        const auto reversed = [](std::uint64_t key) { return (key & 0x80000000u) != 0; };
        const auto link = [this](std::uint64_t a, std::uint64_t b) {
            m_twins[a & 0x7FFFFFFFu] = static_cast<std::uint32_t>(b & 0x7FFFFFFFu);
            m_twins[b & 0x7FFFFFFFu] = static_cast<std::uint32_t>(a & 0x7FFFFFFFu);
        };
        for (std::size_t lo = firstLo; lo < lastLo; ++lo) {
            keys.clear();
            for (std::size_t i = bucket[lo]; i < bucket[lo + 1]; ++i) {
                const std::uint32_t s = order[i];
                const std::uint32_t from = origins[s], to = origins[next(s)];
                keys.push_back(std::uint64_t(std::max(from, to)) << 32 |
                               (from > to ? 0x80000000u : 0u) | s);
            }
            std::sort(keys.begin(), keys.end());
            for (std::uint64_t key : keys)
                m_twins[key & 0x7FFFFFFFu] = kNone;
            for (std::size_t i = 0; i < keys.size();) {
                std::size_t j = i + 1;
                while (j < keys.size() && (keys[j] >> 32) == (keys[i] >> 32))
                    ++j;
                const bool selfLoop = (keys[i] >> 32) == lo;
                if (!selfLoop && !reversed(keys[i]) && reversed(keys[j - 1])) {
                    std::size_t k = i + 1;
                    while (!reversed(keys[k]))
                        ++k;
                    link(keys[i], keys[k]);
                }
                i = j;
            }
        }
    });
}

std::size_t HardEdges::markHard()
{
    m_flags = makePageArray<std::uint8_t>(m_halfEdges);
    std::atomic<std::size_t> total{0};
    forRanges(m_halfEdges, kGrain, [this, &total](std::size_t first, std::size_t last) {
        const bvxmath::TupleEqualTo<float, 3> same(kHardTolerance);
        std::size_t found = 0;
        std::size_t triangle = kNone;
        Vec3 own;
        for (std::size_t s = first; s < last; ++s) {
            const std::uint32_t t = m_twins[s];
            bool hard = t == kNone;
            if (!hard) {
                if (s / 3 != triangle) {
                    triangle = s / 3;
                    own = normal(triangle);
                }
                hard = !same(own, normal(t / 3));
            }
            m_flags[s] = hard ? kHard : 0;
            found += hard ? 1 : 0;
        }
        total.fetch_add(found, std::memory_order_relaxed);
    });
    return total.load();
}

void HardEdges::walk(std::uint32_t range, std::size_t hard, std::vector<int>& points,
                     std::vector<int>& starts, std::vector<int>& counts)
{
    // Chains of hard half-edges, each connected end to start. A walk goes on at the next
    // half-edge after a hard one and turns around the shared vertex (the next of the twin) after
    // a smooth one, so it follows a hard line through smooth fans; it ends at a half-edge
    // examined before. The twins of everything gathered seed further walks, first in, first out.
    // Walks start from each vertex's first half-edge, in the order of the vertex words, then
    // from every half-edge in order (a triangle turned over against all its neighbours is
    // reached by no link). The walk is one thread's; the chains are cut into polylines after it,
    // on several.
    // Every hard half-edge joins one chain, and every chain has one: both lists have room for
    // all of them from the start.
    std::vector<std::uint32_t> seeds;
    Chains chains{makePageArray<std::uint32_t>(hard), makePageArray<std::uint32_t>(hard), 0, 0};
    // The walk fills them on one thread: their pages are faulted in on several first.
    prefault(chains.edges.get(), hard * sizeof(std::uint32_t));
    prefault(chains.ends.get(), hard * sizeof(std::uint32_t));
    const auto gather = [&](std::uint32_t start) {
        if (m_flags[start] & kVisited)
            return;
        seeds.assign(1, start);
        for (std::size_t head = 0; head < seeds.size(); ++head) {
            if (head >= 4096 && 2 * head >= seeds.size()) {
                // Drop the seeds taken so far, so the queue holds only the waiting ones.
                seeds.erase(seeds.begin(), seeds.begin() + static_cast<std::ptrdiff_t>(head));
                head = 0;
            }
            std::uint32_t e = seeds[head];
            const std::size_t begin = chains.size;
            while (e != kNone && !(m_flags[e] & kVisited)) {
                m_flags[e] |= kVisited;
                const std::uint32_t n = static_cast<std::uint32_t>(next(e));
                if (m_flags[e] & kHard) {
                    chains.edges[chains.size++] = e;
                    seeds.push_back(m_twins[e]);
                    seeds.push_back(m_twins[n]);
                    e = n;
                } else {
                    e = static_cast<std::uint32_t>(next(m_twins[e]));  // smooth, so it has a twin
                }
            }
            if (chains.size > begin)
                chains.ends[chains.count++] = static_cast<std::uint32_t>(chains.size);
        }
    };
    {
        const PageArray<std::uint32_t> firstOf = makePageArray<std::uint32_t>(range);
        std::fill(firstOf.get(), firstOf.get() + range, kNone);
        for (std::size_t s = m_halfEdges; s-- > 0;)
            firstOf[m_origins[s]] = static_cast<std::uint32_t>(s);
        for (std::size_t v = 0; v < range; ++v)
            if (firstOf[v] != kNone)
                gather(firstOf[v]);
    }
    for (std::size_t s = 0; s < m_halfEdges; ++s)
        gather(static_cast<std::uint32_t>(s));
    std::vector<std::uint32_t>().swap(seeds);
    emit(chains, points, starts, counts);
}

bool HardEdges::corner(std::uint32_t previous, std::uint32_t edge) const
{
    // The junction at the origin of edge, between the previous junction (the origin of the
    // previous half-edge) and the end of edge. A corner is an interior angle not above the
    // straight-angle limit, and also an exactly straight or an undefined (NaN) one.
    const auto pointOf = [this](std::uint32_t s) {
        return point3(m_coordinates, std::size_t(static_cast<std::uint32_t>(word(m_origins[s]))) * m_unit);
    };
    const Vec3 pa = pointOf(edge);
    const Vec3 ad = V3::subtract(pa, pointOf(static_cast<std::uint32_t>(next(edge))));
    const Vec3 ao = V3::subtract(pa, pointOf(previous));
    const float cosine = V3::dot(ad, ao) / (V3::magnitude(ad) * V3::magnitude(ao));
    const float angle = std::acos(cosine) * kDegreesPerRadian;
    return !(angle > kStraightAngle && angle != 180.0f);
}

void HardEdges::emit(const Chains& list, std::vector<int>& points, std::vector<int>& starts,
                     std::vector<int>& counts) const
{
    // Each chain is cut at its corners into polylines: a chain of n half-edges with c corners
    // gives c + 1 polylines of n + 1 + c points in all (each corner ends one polyline at its
    // point and starts the next there). The chains are split into blocks; every block marks its
    // corners and counts what it gives, then writes it at its place in the lists, so the lists
    // are as one thread would write them, chain after chain.
    if (list.count == 0)
        return;
    const std::uint32_t* const chains = list.edges.get();
    const std::uint32_t* const ends = list.ends.get();
    const std::size_t total = list.size;
    const std::size_t blocks = std::min<std::size_t>(64, (total + kGrain - 1) / kGrain);
    std::vector<std::size_t> firstChain(blocks + 1);
    for (std::size_t b = 0; b <= blocks; ++b) {
        // Blocks of about equal half-edges, each ending at a chain's end.
        const std::size_t edge = total * b / blocks;
        firstChain[b] = b == blocks ? list.count
                                    : static_cast<std::size_t>(std::upper_bound(ends, ends + list.count, edge) - ends);
    }
    firstChain[0] = 0;
    const PageArray<std::uint8_t> corners = makePageArray<std::uint8_t>(total);
    std::vector<std::size_t> blockPoints(blocks + 1, 0), blockLines(blocks + 1, 0);
    const auto chainStart = [ends](std::size_t c) { return c == 0 ? std::size_t(0) : std::size_t(ends[c - 1]); };
    forRanges(blocks, 1, [&](std::size_t firstBlock, std::size_t lastBlock) {
        for (std::size_t b = firstBlock; b < lastBlock; ++b) {
            std::size_t pointCount = 0, lineCount = 0;
            for (std::size_t c = firstChain[b]; c < firstChain[b + 1]; ++c) {
                const std::size_t from = chainStart(c), to = std::size_t(ends[c]);
                pointCount += to - from + 1;
                lineCount += 1;
                for (std::size_t i = from + 1; i < to; ++i) {
                    corners[i] = corner(chains[i - 1], chains[i]) ? 1 : 0;
                    pointCount += corners[i];
                    lineCount += corners[i];
                }
            }
            blockPoints[b + 1] = pointCount;
            blockLines[b + 1] = lineCount;
        }
    });
    std::vector<std::size_t> pointAt(blocks + 1), lineAt(blocks + 1);
    pointAt[0] = points.size();
    lineAt[0] = starts.size();
    for (std::size_t b = 0; b < blocks; ++b) {
        pointAt[b + 1] = pointAt[b] + blockPoints[b + 1];
        lineAt[b + 1] = lineAt[b] + blockLines[b + 1];
    }
    resizePrefaulted(points, pointAt[blocks]);
    resizePrefaulted(starts, lineAt[blocks]);
    resizePrefaulted(counts, lineAt[blocks]);
    const auto origin = [this](std::size_t s) { return word(m_origins[s]); };
    forRanges(blocks, 1, [&](std::size_t firstBlock, std::size_t lastBlock) {
        for (std::size_t b = firstBlock; b < lastBlock; ++b) {
            std::size_t p = pointAt[b], l = lineAt[b];
            for (std::size_t c = firstChain[b]; c < firstChain[b + 1]; ++c) {
                const std::size_t from = chainStart(c), to = std::size_t(ends[c]);
                std::size_t open = p;
                points[p++] = origin(chains[from]);
                for (std::size_t i = from + 1; i < to; ++i) {
                    points[p++] = origin(chains[i]);
                    if (corners[i]) {
                        starts[l] = static_cast<int>(open);
                        counts[l++] = static_cast<int>(p - open);
                        open = p;
                        points[p++] = origin(chains[i]);
                    }
                }
                points[p++] = origin(next(chains[to - 1]));
                starts[l] = static_cast<int>(open);
                counts[l++] = static_cast<int>(p - open);
            }
        }
    });
}

} // namespace bvxheutils
