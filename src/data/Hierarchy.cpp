#include "data/Hierarchy.h"

#include <algorithm>
#include <functional>

namespace bvxsg {

namespace {

// True when row is one of the entries of rows: growing rows would then leave it dangling.
template <typename T>
bool isEntryOf(const std::vector<T>& rows, const T& row)
{
    const std::less_equal<const T*> le;
    return !rows.empty() && le(rows.data(), &row) && le(&row, &rows.back());
}

} // namespace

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
    if (isEntryOf(m_values, children)) {
        // A row of this table (its own or another's): copy it before the table may grow.
        const std::vector<int> copy(children);
        addChild(parent, copy);
        return;
    }
    resizeToFitKey(parent, std::vector<int>());
    std::vector<int>& row = m_values[static_cast<size_t>(parent)];
    row.insert(row.end(), children.begin(), children.end());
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
        // Lists are mostly built in ascending order already (a mesh's edges of its node).
        if (!std::is_sorted(row.begin(), row.end()))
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
    if (isEntryOf(m_values, children)) {
        const std::set<int> copy(children);
        addChild(parent, copy);
        return;
    }
    resizeToFitKey(parent, std::set<int>());
    m_values[static_cast<size_t>(parent)].insert(children.begin(), children.end());
}

void HierarchySet::removeChild(int parent, int child)
{
    m_values[static_cast<size_t>(parent)].erase(child);
}

} // namespace bvxsg
