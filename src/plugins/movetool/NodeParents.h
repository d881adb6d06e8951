// The parent of every node of the assembly tree, from one walk below the root.
#pragma once

#include "data/Hierarchy.h"

#include <vector>

namespace bvxmc {

// parent[key] for every key the walk from root reaches; -1 for root and keys not reached. A
// key met a second time (a shared child, a cycle) keeps its first parent.
inline std::vector<int> parentsOf(const bvxsg::Hierarchy& tree, int root)
{
    const int count = tree.size();
    std::vector<int> parent(size_t(count > 0 ? count : 0), -1);
    if (root < 0 || root >= count)
        return parent;
    std::vector<char> seen(parent.size(), 0);
    std::vector<int> todo{root};
    seen[size_t(root)] = 1;
    while (!todo.empty()) {
        const int key = todo.back();
        todo.pop_back();
        if (key >= count)
            continue;  // a leaf past the end of the table has no children
        for (int child : tree.getValue(key)) {
            if (child < 0)
                continue;
            if (size_t(child) >= parent.size()) {
                parent.resize(size_t(child) + 1, -1);
                seen.resize(size_t(child) + 1, 0);
            }
            if (seen[size_t(child)])
                continue;
            seen[size_t(child)] = 1;
            parent[size_t(child)] = key;
            todo.push_back(child);
        }
    }
    return parent;
}

inline int parentOf(const std::vector<int>& parents, int key)
{
    return key >= 0 && size_t(key) < parents.size() ? parents[size_t(key)] : -1;
}

} // namespace bvxmc
