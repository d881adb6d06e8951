#include "data/Hierarchy.h"

#include <algorithm>

namespace bvxsg {

void Hierarchy::addChild(int parent, int child)
{
    if (parent < 0)
        return;
    resizeToFitKey(parent, std::vector<int>());
    m_values[static_cast<size_t>(parent)].push_back(child);
}

void Hierarchy::addChild(int parent, const std::vector<int>& children)
{
    if (parent < 0)
        return;
    resizeToFitKey(parent, std::vector<int>());
    std::vector<int>& row = m_values[static_cast<size_t>(parent)];
    if (&row == &children) {
        const std::vector<int> copy(children);
        row.insert(row.end(), copy.begin(), copy.end());
    } else {
        row.insert(row.end(), children.begin(), children.end());
    }
}

void Hierarchy::removeChild(int parent, int child, bool erase)
{
    std::vector<int>& row = m_values[static_cast<size_t>(parent)];
    // Close up the kept children; positions past them keep their old values.
    size_t out = 0;
    for (size_t in = 0; in < row.size(); ++in) {
        if (row[in] != child)
            row[out++] = row[in];
    }
    if (erase)
        row.resize(out);
}

void Hierarchy::removeDuplicates()
{
    for (std::vector<int>& row : m_values) {
        std::sort(row.begin(), row.end());
        row.erase(std::unique(row.begin(), row.end()), row.end());
    }
}

void HierarchySet::addChild(int parent, int child)
{
    if (parent < 0)
        return;
    resizeToFitKey(parent, std::set<int>());
    m_values[static_cast<size_t>(parent)].insert(child);
}

void HierarchySet::addChild(int parent, const std::set<int>& children)
{
    if (parent < 0)
        return;
    resizeToFitKey(parent, std::set<int>());
    std::set<int>& row = m_values[static_cast<size_t>(parent)];
    if (&row != &children)
        row.insert(children.begin(), children.end());
}

void HierarchySet::removeChild(int parent, int child)
{
    m_values[static_cast<size_t>(parent)].erase(child);
}

} // namespace bvxsg
