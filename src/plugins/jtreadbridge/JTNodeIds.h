// The node keys of a JT model's nodes by file and JT id.
#pragma once

#include <map>
#include <string>
#include <utility>

namespace bvxjtread {

// The key of every visited node by its file and JT id: ids are numbered per file (every file
// starts at 1), so in a model of a file per part an id alone names a node of each file.
struct JTNodeIds {
    std::map<std::pair<std::string, int>, int> keyOf;   // (file, JT id) -> node key
    std::map<int, std::string> fileOf;                  // node key -> file
    // The key of the node of JT id jtId in the file of the node at nodeKey, -1 when none.
    int find(int nodeKey, int jtId) const
    {
        const auto file = fileOf.find(nodeKey);
        const auto found = keyOf.find({file != fileOf.end() ? file->second : std::string(), jtId});
        return found != keyOf.end() ? found->second : -1;
    }
};

} // namespace bvxjtread
