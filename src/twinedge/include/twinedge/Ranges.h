#pragma once
// Splitting a loop over several threads.
#include <algorithm>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace bvxheutils {

// Runs job(first, last) over [0, count) in ranges of at least grain items, on up to sixteen
// threads when there is enough work for more than one. A thread that cannot be started (no
// address space left for its stack under a memory limit, the process's thread limit) leaves
// its range to the calling thread, so the work is done all the same. The first exception a job
// throws is thrown again once every range has ended.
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
    std::vector<std::exception_ptr> failures(threads);
    auto run = [&job, &failures, step, count](std::size_t t) {
        try {
            job(std::min(count, t * step), std::min(count, (t + 1) * step));
        } catch (...) {
            failures[t] = std::current_exception();
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    std::size_t started = 1;
    try {
        for (; started < threads; ++started)
            pool.emplace_back(run, started);
    } catch (const std::system_error&) {
        // The ranges from `started` on are run below.
    }
    run(0);
    for (std::size_t t = started; t < threads; ++t)
        run(t);
    for (std::thread& t : pool)
        t.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

} // namespace bvxheutils
