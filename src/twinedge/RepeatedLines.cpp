#include "twinedge/RepeatedLines.h"

#include "twinedge/PageArray.h"
#include "twinedge/Ranges.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace bvxheutils {

namespace {

constexpr std::size_t kGrain = std::size_t(1) << 15;

std::uint64_t mix(std::uint64_t k)
{
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    k *= 0xc4ceb9fe1a85ec53ULL;
    k ^= k >> 33;
    return k;
}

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
    // The same for both directions of a line: its two ends, the smaller first.
    const auto hashOf = [&](std::size_t l) {
        const std::uint32_t a = std::uint32_t(points[std::size_t(starts[l])]);
        const std::uint32_t b = std::uint32_t(points[std::size_t(starts[l]) + std::size_t(counts[l]) - 1]);
        return mix(a < b ? (std::uint64_t(a) << 32 | b) : (std::uint64_t(b) << 32 | a));
    };
    // An open-addressed table of the lines by their ends, filled on several threads: a slot
    // holds line + 1 above and the upper half of the line's hash below, 0 when empty.
    std::size_t capacity = 1024;
    while (capacity < lines + lines / 3)
        capacity *= 2;
    const std::size_t mask = capacity - 1;
    PageArray<std::uint64_t> table = makePageArray<std::uint64_t>(capacity);
    if (table.get_deleter().mapped == 0) // a small table comes from the heap; mapped pages read as zero
        std::fill(table.get(), table.get() + capacity, 0);
    forRanges(lines, kGrain, [&](std::size_t from, std::size_t to) {
        for (std::size_t l = from; l < to; ++l) {
            if (!valid(l))
                continue;
            const std::uint64_t h = hashOf(l);
            const std::uint64_t entry = (std::uint64_t(l) + 1) << 32 | (h >> 32);
            for (std::size_t s = std::size_t(h) & mask;; s = (s + 1) & mask) {
                std::uint64_t empty = 0;
                if (__atomic_compare_exchange_n(&table[s], &empty, entry, false, __ATOMIC_RELAXED,
                                                __ATOMIC_RELAXED))
                    break;
            }
        }
    });
    // A line is repeated when an earlier line with its ends has its points, either way round.
    std::vector<std::uint8_t> repeated(lines, 0);
    std::atomic<std::size_t> found{0};
    forRanges(lines, kGrain, [&](std::size_t from, std::size_t to) {
        std::size_t here = 0;
        for (std::size_t l = from; l < to; ++l) {
            if (!valid(l))
                continue;
            const std::uint64_t h = hashOf(l);
            const int* p = points.data() + starts[l];
            const std::size_t n = std::size_t(counts[l]);
            for (std::size_t s = std::size_t(h) & mask; table[s] != 0; s = (s + 1) & mask) {
                const std::uint64_t entry = table[s];
                const std::size_t m = std::size_t(entry >> 32) - 1;
                if (m >= l || std::uint32_t(entry) != std::uint32_t(h >> 32) || std::size_t(counts[m]) != n)
                    continue;
                const int* q = points.data() + starts[m];
                if (std::equal(p, p + n, q) ||
                    std::equal(p, p + n, std::reverse_iterator<const int*>(q + n))) {
                    repeated[l] = 1;
                    ++here;
                    break;
                }
            }
        }
        found.fetch_add(here, std::memory_order_relaxed);
    });
    table.reset();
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
