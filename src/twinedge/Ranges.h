#pragma once
// Splitting a loop over several threads.
#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace bvxheutils {

// Runs job(first, last) over [0, count) in ranges of at least grain items, on up to sixteen
// threads when there is enough work for more than one.
template <class Job>
void forRanges(std::size_t count, std::size_t grain, const Job& job)
{
    const std::size_t hardware = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads = std::min<std::size_t>({16, hardware, (count + grain - 1) / grain});
    if (threads <= 1) {
        job(std::size_t(0), count);
        return;
    }
    const std::size_t step = (count + threads - 1) / threads;
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t)
        pool.emplace_back([&job, t, step, count] {
            job(std::min(count, t * step), std::min(count, (t + 1) * step));
        });
    job(std::size_t(0), std::min(count, step));
    for (std::thread& t : pool)
        t.join();
}

} // namespace bvxheutils
