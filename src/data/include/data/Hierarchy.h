// Parent-to-children tables: the entry of key p lists the child keys of parent p.
#pragma once

#include "data/Container.h"
#include "data/data_export.h"

#include <set>
#include <vector>

namespace bvxsg {

// Children as lists in insertion order; duplicates are kept until removeDuplicates runs.
// A parent with no children has an empty list; a key beyond the end has no list at all.
// addChild with a negative parent (-1: no entity) changes nothing.
class DATA_API Hierarchy : public Container<int, std::vector<int>>
{
public:
    // Grows the table to fit parent (empty lists), then appends child (no presence test).
    void addChild(int parent, int child);
    // Grows the table to fit parent, then appends all of children in their order. children
    // may be a row of this table (the parent's own or another's).
    void addChild(int parent, const std::vector<int>& children);
    // Removes every occurrence of child from the list of parent (unchecked); the others keep
    // their order. With erase false the list keeps its length and its tail keeps the values
    // that were there before the call.
    void removeChild(int parent, int child, bool erase);
    // Sorts every list ascending and drops repeated values.
    void removeDuplicates();
};

// Children as ascending sets. addChild with a negative parent changes nothing.
class DATA_API HierarchySet : public Container<int, std::set<int>>
{
public:
    void addChild(int parent, int child);
    // children may be a row of this table.
    void addChild(int parent, const std::set<int>& children);
    // Erases child from the set of parent (unchecked parent).
    void removeChild(int parent, int child);
};

} // namespace bvxsg
