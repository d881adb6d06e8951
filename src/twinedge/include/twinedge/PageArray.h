#pragma once
// Working arrays of the hard-edge finder, taken from the system in whole pages when they are
// large and given back to it when freed. The tables of a mesh of millions of triangles are tens
// of megabytes each and live only while its edges are found; from the allocator's heap, blocks
// of such sizes stay with the process after they are freed (once a larger block has been freed,
// the allocator serves them from its heap instead of mapping them), and the whole open then
// peaks that much higher.
#include <sys/mman.h>

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

namespace bvxheutils {

template <class T>
struct PageRelease
{
    std::size_t mapped = 0;   // bytes mapped; 0 when the array came from the heap

    void operator()(T* p) const noexcept
    {
        if (!p)
            return;
        if (mapped)
            munmap(p, mapped);
        else
            ::operator delete(p);
    }
};

template <class T>
using PageArray = std::unique_ptr<T[], PageRelease<T>>;

// count elements without values (mapped pages read as zero); fails with std::bad_alloc.
template <class T>
PageArray<T> makePageArray(std::size_t count)
{
    static_assert(std::is_trivially_default_constructible<T>::value && std::is_trivially_destructible<T>::value,
                  "page arrays hold plain values");
    constexpr std::size_t kMapFrom = std::size_t(1) << 20;
    if (count > static_cast<std::size_t>(-1) / sizeof(T))
        throw std::bad_alloc();
    const std::size_t bytes = (count ? count : 1) * sizeof(T);
    if (bytes < kMapFrom)
        return PageArray<T>(static_cast<T*>(::operator new(bytes)), PageRelease<T>{0});
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    return PageArray<T>(static_cast<T*>(p), PageRelease<T>{bytes});
}

} // namespace bvxheutils
