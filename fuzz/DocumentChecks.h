#pragma once
// What every document a reader fills must hold, whatever the input: node lists and links that
// name nodes of the table, and no more nodes than the part limit.
#include "data/SCSceneTopo.h"

#include <cstdint>
#include <cstdlib>

namespace fuzzsupport {

inline void checkTopology(const bvxsg::SCSceneTopo& topo, std::uint64_t partLimit)
{
    const int nodes = topo.nodes.size();
    if (static_cast<std::uint64_t>(nodes) > partLimit)
        std::abort();
    auto check = [nodes](const auto& links) {
        for (int key = 0; key < links.size(); ++key)
            for (const int other : links.getValue(key))
                if (other < 0 || other >= nodes || other == key)
                    std::abort();
    };
    check(topo.nodeTree);
    check(topo.nodePeers);
}

} // namespace fuzzsupport
