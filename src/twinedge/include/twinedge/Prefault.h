#pragma once
// Large arrays made ready on several threads. A page of fresh memory costs the kernel far more
// when it is first written than the write itself (hundreds of megabytes take a large share of a
// big mesh's read), and a vector's resize writes all its new elements on the calling thread:
// the pages are first faulted in on several threads, then the vector's own fill runs over
// memory that is already there.
#include "twinedge/Ranges.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bvxheutils {

// Below this many bytes the pages are left to the first write.
constexpr std::size_t kPrefaultFrom = std::size_t(4) << 20;

// Faults in the pages of [first, first + bytes) for writing on several threads, without
// changing any byte. Memory of any kind is fine: pages already there cost nothing, and a kernel
// without the request leaves every page to its first write.
inline void prefault(void* first, std::size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    if (bytes < kPrefaultFrom)
        return;
    // A local, not a static: the threads' job may be run by another library's copy of this
    // code, which would read its own static, never set there.
    const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(first) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(first) + bytes) & ~(page - 1);
    if (end <= begin)
        return;
    const std::size_t pages = (end - begin) / page;
    forRanges(pages, std::size_t(1) << 9, [&](std::size_t from, std::size_t to) {
        madvise(reinterpret_cast<void*>(begin + from * page), (to - from) * page, MADV_POPULATE_WRITE);
    });
#else
    (void)first;
    (void)bytes;
#endif
}

// v.resize(size, value), the new elements' pages faulted in on several threads first.
// The vector grows as resize grows it (to at least twice its size when it must move).
template <class T, class A>
void resizePrefaulted(std::vector<T, A>& v, std::size_t size, const T& value = T())
{
    if (size > v.size() && (size - v.size()) * sizeof(T) >= kPrefaultFrom) {
        if (size > v.capacity())
            v.reserve(std::max(size, 2 * v.size()));
        prefault(v.data() + v.size(), (size - v.size()) * sizeof(T));
    }
    v.resize(size, value);
}

} // namespace bvxheutils
