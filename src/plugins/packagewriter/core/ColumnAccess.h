// Reading source columns without trusting their keys.
#pragma once

#include "data/Container.h"
#include "data/Hierarchy.h"

#include <memory>
#include <vector>

namespace bvxsg {
class IndexInfo;
class SCSceneRes;
class VertexInfo;
} // namespace bvxsg

namespace bvxpkg {

// The list of key, empty when the table has none.
inline const std::vector<int>& listOf(const bvxsg::Hierarchy& h, int key)
{
    static const std::vector<int> none;
    return key >= 0 && key < h.size() ? h.getValue(key) : none;
}

// The entry of key, fallback when the column has none.
inline int entryOr(const bvxsg::Container<int, int>& column, int key, int fallback)
{
    return key >= 0 && key < column.size() ? column.getValue(key) : fallback;
}

// True the first time a key (>= 0) is asked about: a source node exported under two parents
// visits its PMI and curves twice, and their geometry is stored once.
inline bool firstVisit(std::vector<bool>& seen, int key)
{
    if (static_cast<std::size_t>(key) >= seen.size())
        seen.resize(static_cast<std::size_t>(key) + 1, false);
    if (seen[static_cast<std::size_t>(key)])
        return false;
    seen[static_cast<std::size_t>(key)] = true;
    return true;
}

// The index block a primitive's column names and the vertex block paired with it; false
// (logged) when either key lies outside its column.
bool primitiveBlocks(const bvxsg::SCSceneRes& res, const bvxsg::Container<int, int>& primitiveIndexBlock,
                     int primitive, std::shared_ptr<bvxsg::VertexInfo>& vertices,
                     std::shared_ptr<bvxsg::IndexInfo>& indices);

} // namespace bvxpkg
