// Half-edge building over a large CAD-like tessellation: time, and the peak heap in use while
// building per triangle (counted by the global allocation functions of this program).
#include "twinedge/HEUtils.h"
#include "twinedge/HalfEdge.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::atomic<std::size_t> g_inUse{0};
std::atomic<std::size_t> g_peak{0};

void track(std::size_t n)
{
    const std::size_t now = g_inUse.fetch_add(n, std::memory_order_relaxed) + n;
    std::size_t peak = g_peak.load(std::memory_order_relaxed);
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed))
        ;
}

} // namespace

void* operator new(std::size_t n)
{
    void* p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    track(malloc_usable_size(p));
    return p;
}

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
    if (!p)
        return;
    g_inUse.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}

namespace {

// A corrugated height field of cells x cells squares, two triangles each, in layout 1 (normal
// offset, three vertex offsets): folds every four columns give creases besides the boundary.
struct Tessellation
{
    std::vector<double> coords;
    std::vector<std::uint32_t> words;

    explicit Tessellation(int cells)
    {
        const int n = cells + 1;
        coords.reserve(3 * std::size_t(n) * n);
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) {
                const int k = i % 8;
                coords.insert(coords.end(), {double(i), double(j), 0.5 * std::min(k, 8 - k)});
            }
        }
        words.reserve(8 * std::size_t(cells) * cells);
        auto at = [n](int i, int j) { return std::uint32_t(3 * (j * n + i)); };
        for (int j = 0; j < cells; ++j) {
            for (int i = 0; i < cells; ++i) {
                words.insert(words.end(), {0u, at(i, j), at(i + 1, j), at(i + 1, j + 1)});
                words.insert(words.end(), {0u, at(i, j), at(i + 1, j + 1), at(i, j + 1)});
            }
        }
    }
};

void BM_HEUtilsBuild(benchmark::State& state)
{
    const Tessellation t(static_cast<int>(state.range(0)));
    const std::size_t triangles = t.words.size() / 4;
    std::size_t peak = 0, polylines = 0;
    for (auto _ : state) {
        const std::size_t base = g_inUse.load();
        g_peak.store(base);
        {
            std::vector<int> points, starts, counts;
            bvxheutils::HEUtils h(t.coords.data(), t.words.data(), static_cast<int>(t.words.size()),
                                  1, 0.001f);
            benchmark::DoNotOptimize(h.build(points, starts, counts));
            polylines = counts.size();
        }
        peak = std::max(peak, g_peak.load() - base);
    }
    state.counters["triangles"] = double(triangles);
    state.counters["polylines"] = double(polylines);
    state.counters["peak_bytes_per_triangle"] = double(peak) / double(triangles);
    state.SetItemsProcessed(state.iterations() * std::int64_t(triangles));
}

} // namespace

// 2 x 724^2 = 1,048,352 triangles.
BENCHMARK(BM_HEUtilsBuild)->Arg(181)->Arg(724)->Unit(benchmark::kMillisecond);
