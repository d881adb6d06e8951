#pragma once
// Lookups by key that treat a key outside a column as absent: -1 from an int column, an empty
// list from a hierarchy. Internal to the library.
#include <cstddef>
#include <vector>

#include "data/Container.h"
#include "data/FlatHierarchy.h"

namespace bvxsgutils {
namespace keys {

template <typename T>
inline bool inside(const bvxsg::Container<int, T>& column, int key)
{
    return key >= 0 && key < column.size();
}

inline bool inside(const std::vector<bool>& bits, int key)
{
    return key >= 0 && static_cast<std::size_t>(key) < bits.size();
}

inline int valueOr(const bvxsg::Container<int, int>& column, int key, int fallback = -1)
{
    return inside(column, key) ? column.getValue(key) : fallback;
}

inline const std::vector<int>& listOf(const bvxsg::Container<int, std::vector<int>>& tree,
                                      int key)
{
    static const std::vector<int> none;
    return inside(tree, key) ? tree.getValue(key) : none;
}

using bvxsg::listOf;   // of a flat hierarchy

} // namespace keys
} // namespace bvxsgutils
