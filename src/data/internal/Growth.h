// Steps shared by the tables' resize operations (private to the data library).
#pragma once

#include "data/Container.h"
#include "data/EntityType.h"
#include "data/FlatHierarchy.h"
#include "data/Hierarchy.h"
#include "data/SchemaResizer.h"

#include <initializer_list>
#include <vector>

namespace bvxsg {
namespace internal {

// The resizer's last key for kind; -1 without a resizer.
inline int lastKeyOf(SchemaResizer* r, EntityType kind)
{
    const short k = static_cast<short>(kind);
    return r ? r->lastKey(k) : -1;
}

// Grows each column to fit key k with fill.
template <typename T>
void growColumns(int k, const T& fill, std::initializer_list<Container<int, T>*> columns)
{
    for (Container<int, T>* c : columns)
        c->resizeToFitKey(k, fill);
}

// Grows each hierarchy to fit key k with empty child lists.
inline void growLists(int k, std::initializer_list<Hierarchy*> lists)
{
    for (Hierarchy* h : lists)
        h->resizeToFitKey(k, std::vector<int>());
}

// Grows each hierarchy to fit key k, then drops its duplicate children.
inline void growDedup(int k, std::initializer_list<Hierarchy*> lists)
{
    for (Hierarchy* h : lists) {
        h->resizeToFitKey(k, std::vector<int>());
        h->removeDuplicates();
    }
}

// The same for flat hierarchies.
inline void growLists(int k, std::initializer_list<FlatHierarchy*> lists)
{
    for (FlatHierarchy* h : lists)
        h->resizeToFitKey(k);
}

inline void growDedup(int k, std::initializer_list<FlatHierarchy*> lists)
{
    for (FlatHierarchy* h : lists) {
        h->resizeToFitKey(k);
        h->removeDuplicates();
    }
}

// Grows a bit vector to k + 1 entries with fill; never shrinks.
inline void growBits(int k, bool fill, std::vector<bool>& bits)
{
    if (k >= 0 && bits.size() < static_cast<size_t>(k) + 1)
        bits.resize(static_cast<size_t>(k) + 1, fill);
}

} // namespace internal
} // namespace bvxsg
