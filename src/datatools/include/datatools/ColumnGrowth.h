#pragma once
// Growing a table's column by many entries at once.
#include "data/Container.h"
#include "twinedge/Prefault.h"

#include <cstddef>

namespace bvxsgutils {

// column.resizeToFitKey(last, fill), the pages of a large growth faulted in on several threads
// first (a fresh page costs far more on its first write than the write).
template <typename T> void growColumn(bvxsg::Container<int, T>& column, int last, const T& fill)
{
    const int size = column.size();
    if (last < size)
        return;
    const std::size_t more = std::size_t(last - size) + 1;
    if (more * sizeof(T) >= bvxheutils::kPrefaultFrom) {
        column.reserve(last + 1);
        column.resizeToFitKey(size, fill); // an element, so that the storage has an address
        bvxheutils::prefault(&*column.begin() + size + 1, (more - 1) * sizeof(T));
    }
    column.resizeToFitKey(last, fill);
}

} // namespace bvxsgutils
