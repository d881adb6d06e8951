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
    // The lines by their smaller end, folded into a power of two of buckets: a counting sort,
    // so that the lines with the same ends (in either order) share a bucket, in line order.
    // The walk goes through the points in ascending order, so these passes run through the
    // buckets nearly in order too.
    std::size_t buckets = 1024;
    while (buckets < lines)
        buckets *= 2;
    const std::uint32_t mask = static_cast<std::uint32_t>(buckets - 1);
    const auto endsOf = [&](std::size_t l) {
        const std::uint32_t a = std::uint32_t(points[std::size_t(starts[l])]);
        const std::uint32_t b = std::uint32_t(points[std::size_t(starts[l]) + std::size_t(counts[l]) - 1]);
        return std::make_pair(std::min(a, b), std::max(a, b));
    };
    PageArray<std::uint32_t> ends = makePageArray<std::uint32_t>(buckets);
    std::fill(ends.get(), ends.get() + buckets, 0u);
    std::size_t sorted = 0;
    for (std::size_t l = 0; l < lines; ++l)
        if (valid(l)) {
            ++ends[endsOf(l).first & mask];
            ++sorted;
        }
    std::uint32_t at = 0;
    for (std::size_t b = 0; b < buckets; ++b) {
        const std::uint32_t n = ends[b];
        ends[b] = at;
        at += n;
    }
    PageArray<std::uint32_t> order = makePageArray<std::uint32_t>(sorted);
    for (std::size_t l = 0; l < lines; ++l)
        if (valid(l))
            order[ends[endsOf(l).first & mask]++] = static_cast<std::uint32_t>(l);
    // Bucket b now holds order[ends[b - 1]] up to ends[b] (from 0 for the first). A line is
    // repeated when an earlier line of its bucket has its points, either way round: each bucket
    // is sorted by the other end, the length and the points read from the smaller end (the
    // spokes of a fan share their smaller end), so that the copies of a line lie side by side,
    // the first one first.
    std::vector<std::uint8_t> repeated(lines, 0);
    std::atomic<std::size_t> found{0};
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
    struct Entry {
        std::uint32_t line;
        bool backwards;
    };
    const auto pointOf = [&](const Entry& e, std::size_t k) {
        const std::size_t n = std::size_t(counts[e.line]);
        return points[std::size_t(starts[e.line]) + (e.backwards ? n - 1 - k : k)];
    };
    // Whether two lines read the same from their smaller ends.
    const auto sameReading = [&](const Entry& a, const Entry& b) {
        if (counts[a.line] != counts[b.line])
            return false;
        for (std::size_t k = 0; k < std::size_t(counts[a.line]); ++k)
            if (pointOf(a, k) != pointOf(b, k))
                return false;
        return true;
    };
    const auto before = [&](const Entry& a, const Entry& b) {
        const std::pair<std::uint32_t, std::uint32_t> ea = endsOf(a.line), eb = endsOf(b.line);
        if (ea.second != eb.second)
            return ea.second < eb.second;
        if (counts[a.line] != counts[b.line])
            return counts[a.line] < counts[b.line];
        for (std::size_t k = 0; k < std::size_t(counts[a.line]); ++k)
            if (pointOf(a, k) != pointOf(b, k))
                return pointOf(a, k) < pointOf(b, k);
        return a.line < b.line;
    };
    forRanges(buckets, kGrain, [&](std::size_t from, std::size_t to) {
        std::size_t here = 0;
        std::vector<Entry> bucket;
        for (std::size_t b = from; b < to; ++b) {
            const std::uint32_t first = b ? ends[b - 1] : 0, last = ends[b];
            if (last - first < 2)
                continue;
            bucket.clear();
            for (std::uint32_t i = first; i < last; ++i)
                bucket.push_back(Entry{order[i], backwards(order[i])});
            std::sort(bucket.begin(), bucket.end(), before);
            for (std::size_t i = 1; i < bucket.size(); ++i)
                if (sameReading(bucket[i - 1], bucket[i])) {
                    repeated[bucket[i].line] = 1;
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
