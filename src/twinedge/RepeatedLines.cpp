#include "twinedge/RepeatedLines.h"

#include "twinedge/PageArray.h"
#include "twinedge/Ranges.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <utility>

namespace bvxheutils {

namespace {

constexpr std::size_t kGrain = std::size_t(1) << 15;

} // namespace

std::size_t removeRepeatedLines(const std::vector<int>& points, std::vector<int>& starts,
                                std::vector<int>& counts)
{
    const std::size_t lines = std::min(starts.size(), counts.size());
    if (lines < 2 || lines >= 0xFFFFFFFFu)
        return 0;
    const std::size_t total = points.size();
    const auto valid = [&](std::size_t l) {
        const long long first = starts[l], n = counts[l];
        return first >= 0 && n >= 1 && std::size_t(first) <= total &&
            std::size_t(n) <= total - std::size_t(first);
    };
    // Whether line l reads from its last point: when that is the smaller end, or for a loop when
    // its points read backwards come first.
    const auto backwards = [&](std::size_t l) {
        const int* p = points.data() + starts[l];
        const std::size_t n = std::size_t(counts[l]);
        for (std::size_t k = 0; k < n / 2 + 1 && k < n; ++k)
            if (p[k] != p[n - 1 - k])
                return p[n - 1 - k] < p[k];
        return false;
    };
    const auto endsOf = [&](std::size_t l) {
        const std::uint32_t a = std::uint32_t(points[std::size_t(starts[l])]);
        const std::uint32_t b = std::uint32_t(points[std::size_t(starts[l]) + std::size_t(counts[l]) - 1]);
        return std::make_pair(std::min(a, b), std::max(a, b));
    };
    // A line as its bucket orders it: its number, its ends, its length and whether it reads from
    // its last point. Taken while the lines are read in order, so that ordering a bucket reads no
    // line's points unless two have the same ends and length and points between them.
    struct Entry {
        std::uint32_t line;
        std::uint32_t smaller;
        std::uint32_t other;
        std::uint32_t lengthAndWay; // the point count, and the top bit when read backwards
        std::uint32_t length() const { return lengthAndWay & 0x7FFFFFFFu; }
        bool backwards() const { return (lengthAndWay & 0x80000000u) != 0; }
    };
    const auto entryOf = [&](std::size_t l) {
        const std::pair<std::uint32_t, std::uint32_t> e = endsOf(l);
        return Entry{static_cast<std::uint32_t>(l), e.first, e.second,
                     std::uint32_t(counts[l]) | (backwards(l) ? 0x80000000u : 0u)};
    };

    // The lines by their smaller end, folded into a power of two of buckets: a counting sort,
    // so that the lines with the same ends (in either order) share a bucket. It is counted and
    // filled on several threads; the order within a bucket does not matter, since each bucket is
    // then ordered completely.
    std::size_t buckets = 1024;
    while (buckets < lines)
        buckets *= 2;
    const std::uint32_t mask = static_cast<std::uint32_t>(buckets - 1);
    PageArray<std::atomic<std::uint32_t>> ends = makePageArray<std::atomic<std::uint32_t>>(buckets);
    forRanges(buckets, kGrain, [&ends](std::size_t from, std::size_t to) {
        for (std::size_t b = from; b < to; ++b)
            ends[b].store(0, std::memory_order_relaxed);
    });
    std::atomic<std::size_t> validCount{0};
    forRanges(lines, kGrain, [&](std::size_t from, std::size_t to) {
        std::size_t here = 0;
        for (std::size_t l = from; l < to; ++l)
            if (valid(l)) {
                ends[endsOf(l).first & mask].fetch_add(1, std::memory_order_relaxed);
                ++here;
            }
        validCount.fetch_add(here, std::memory_order_relaxed);
    });
    std::uint32_t at = 0;
    for (std::size_t b = 0; b < buckets; ++b) {
        const std::uint32_t n = ends[b].load(std::memory_order_relaxed);
        ends[b].store(at, std::memory_order_relaxed);
        at += n;
    }
    PageArray<Entry> order = makePageArray<Entry>(validCount.load());
    forRanges(lines, kGrain, [&](std::size_t from, std::size_t to) {
        for (std::size_t l = from; l < to; ++l)
            if (valid(l))
                order[ends[endsOf(l).first & mask].fetch_add(1, std::memory_order_relaxed)] = entryOf(l);
    });

    // Bucket b now holds order[ends[b - 1]] up to ends[b] (from 0 for the first). A line is
    // repeated when an earlier line of its bucket has its points, either way round: each bucket
    // is sorted by the ends, the length and the points between read from the smaller end (the
    // spokes of a fan share their smaller end), then by line, so that the copies of a line lie
    // side by side, the first one first.
    std::vector<std::uint8_t> repeated(lines, 0);
    std::atomic<std::size_t> found{0};
    const auto pointOf = [&](const Entry& e, std::size_t k) {
        const std::size_t n = e.length();
        return points[std::size_t(starts[e.line]) + (e.backwards() ? n - 1 - k : k)];
    };
    // How two lines' readings from their smaller ends compare: below, equal to or above 0.
    const auto reading = [&](const Entry& a, const Entry& b) {
        if (a.smaller != b.smaller)
            return a.smaller < b.smaller ? -1 : 1;
        if (a.other != b.other)
            return a.other < b.other ? -1 : 1;
        if (a.length() != b.length())
            return a.length() < b.length() ? -1 : 1;
        for (std::size_t k = 1; k + 1 < a.length(); ++k) {
            const int pa = pointOf(a, k), pb = pointOf(b, k);
            if (pa != pb)
                return pa < pb ? -1 : 1;
        }
        return 0;
    };
    const auto before = [&](const Entry& a, const Entry& b) {
        const int c = reading(a, b);
        return c != 0 ? c < 0 : a.line < b.line;
    };
    forRanges(buckets, kGrain, [&](std::size_t from, std::size_t to) {
        std::size_t here = 0;
        for (std::size_t b = from; b < to; ++b) {
            Entry* const first = order.get() + (b ? ends[b - 1].load(std::memory_order_relaxed) : 0);
            Entry* const last = order.get() + ends[b].load(std::memory_order_relaxed);
            if (last - first < 2)
                continue;
            std::sort(first, last, before);
            for (const Entry* e = first + 1; e < last; ++e)
                if (reading(e[-1], *e) == 0) {
                    repeated[e->line] = 1;
                    ++here;
                }
        }
        found.fetch_add(here, std::memory_order_relaxed);
    });
    ends.reset();
    order.reset();
    const std::size_t removed = found.load();
    if (removed == 0)
        return 0;
    std::size_t out = 0;
    for (std::size_t l = 0; l < lines; ++l)
        if (!repeated[l]) {
            starts[out] = starts[l];
            counts[out] = counts[l];
            ++out;
        }
    starts.resize(out);
    counts.resize(out);
    return removed;
}

} // namespace bvxheutils
