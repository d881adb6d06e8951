// Parent-to-children tables for parents counted in millions, most with one child or none (the
// edges of a big mesh): every list lives in one shared array, a parent holds only where its
// list starts and how long it is.
#pragma once

#include "data/data_export.h"

#include <cstddef>
#include <vector>

namespace bvxsg {

// The children of one parent, read in place. Valid until the table it came from changes.
class ChildList
{
public:
    typedef int value_type;
    typedef const int* iterator;
    typedef const int* const_iterator;

    ChildList() = default;
    ChildList(const int* first, std::size_t count) : m_first(first), m_count(count) {}
    explicit ChildList(const std::vector<int>& list) : m_first(list.data()), m_count(list.size()) {}

    const int* begin() const { return m_first; }
    const int* end() const { return m_first + m_count; }
    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    int front() const { return m_first[0]; }
    int back() const { return m_first[m_count - 1]; }
    int operator[](std::size_t i) const { return m_first[i]; }
    std::vector<int> toVector() const { return std::vector<int>(begin(), end()); }

private:
    const int* m_first = nullptr;
    std::size_t m_count = 0;
};

DATA_API bool operator==(const ChildList& a, const std::vector<int>& b);
inline bool operator==(const std::vector<int>& a, const ChildList& b) { return b == a; }
inline bool operator!=(const ChildList& a, const std::vector<int>& b) { return !(a == b); }
inline bool operator!=(const std::vector<int>& a, const ChildList& b) { return !(b == a); }

// Children in insertion order, duplicates kept until removeDuplicates runs, as Hierarchy keeps
// them, at 8 bytes a parent and 4 a child instead of a heap list each; the empty lists past the
// last parent that has children take no room at all. A parent with no children has an empty
// list; a key beyond the end has no list at all. Appending to the list that ends the shared
// array is a push; a list in the middle grows into the free room it keeps (every list but the
// last is padded to a power of two) or moves to the end with double room, so that building any
// table costs time and room linear in its children.
class DATA_API FlatHierarchy
{
public:
    int size() const { return m_size; }
    int lastKey() const { return m_size - 1; }
    bool empty() const { return m_size == 0; }

    // Unchecked key (0 to size() - 1), as Container::getValue.
    ChildList getValue(int key) const
    {
        if (static_cast<std::size_t>(key) >= m_rows.size())
            return ChildList();
        const Row& r = m_rows[static_cast<std::size_t>(key)];
        return ChildList(m_children.data() + r.start, static_cast<std::size_t>(r.count));
    }
    // Replaces the list of key (unchecked, as Container::setValue). children may not be a list
    // of this table.
    void setValue(int key, const std::vector<int>& children);

    // Grows the table to key + 1 parents (empty lists); never shrinks. Key -1 changes
    // nothing; a key below -1 fails with the length error.
    void resizeToFitKey(int key);
    // Room for parents and children without growing. Negative counts fail with the length error.
    void reserve(int parents, int children = 0);
    // Grows the table to fit parent, then appends child. A negative parent changes nothing.
    void addChild(int parent, int child);
    // Grows the table to fit parent, then appends children in their order. children may be a
    // list of this table.
    void addChild(int parent, const ChildList& children);
    void addChild(int parent, const std::vector<int>& children);
    // Gives parent firstParent + i the child firstChild + i * step, for i from 0 to count - 1,
    // as addChild would one after another; in one pass when none of those parents nor any after
    // them has children yet (the edges of a mesh just made). A negative count fails with the
    // length error; a negative first parent changes nothing.
    void addChildRun(int firstParent, int count, int firstChild, int step);
    // Sorts every list ascending and drops repeated values.
    void removeDuplicates();
    // No parents; the storage stays allocated for refilling.
    void clear();

    // Children held, and slots of the shared array (held, kept free and left behind by moves).
    std::size_t childCount() const;
    std::size_t slotCount() const { return m_children.size(); }

private:
    struct Row
    {
        int start = 0;
        int count = 0;
    };

    void append(int parent, const int* children, std::size_t count);
    // Where a list goes that is put at the end of the shared array, with room for more children
    // checked: the list that ended the array keeps its room (padded to it).
    std::size_t endOfShared(long long more);

    std::vector<Row> m_rows;   // parents up to the last one given children; the rest are empty
    std::vector<int> m_children;
    int m_size = 0;
    int m_tail = -1;   // the parent whose list ends the shared array, -1 none
};

// The list of key, empty when the table has none.
inline ChildList listOf(const FlatHierarchy& table, int key)
{
    return key >= 0 && key < table.size() ? table.getValue(key) : ChildList();
}

} // namespace bvxsg
