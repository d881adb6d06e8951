// Groups of nodes that stand for one another (the placements of one part, the nodes of one
// file): each node points at its group and each group lists its members once, so that a group
// of n nodes costs n entries however it is read, where a list per node of all the others
// would cost n * n.
#pragma once

#include "data/data_export.h"

#include <cstddef>
#include <iterator>
#include <vector>

namespace bvxsg {

// The other members of one node's group, read in place, in the order they joined (the node
// itself left out). Valid until the groups it came from change.
class PeerList {
public:
    class const_iterator {
    public:
        typedef std::forward_iterator_tag iterator_category;
        typedef int value_type;
        typedef std::ptrdiff_t difference_type;
        typedef const int* pointer;
        typedef const int& reference;

        const_iterator() = default;
        const_iterator(const int* at, const int* end, int skip) : m_at(at), m_end(end), m_skip(skip)
        {
            pass();
        }
        const int& operator*() const { return *m_at; }
        const_iterator& operator++()
        {
            ++m_at;
            pass();
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& o) const { return m_at == o.m_at; }
        bool operator!=(const const_iterator& o) const { return m_at != o.m_at; }

    private:
        void pass()
        {
            while (m_at != m_end && *m_at == m_skip)
                ++m_at;
        }
        const int* m_at = nullptr;
        const int* m_end = nullptr;
        int m_skip = -1;
    };
    typedef const_iterator iterator;
    typedef int value_type;

    PeerList() = default;
    PeerList(const std::vector<int>* members, int node) : m_members(members), m_node(node) { }

    const_iterator begin() const
    {
        return m_members ? const_iterator(m_members->data(), m_members->data() + m_members->size(), m_node)
                         : const_iterator();
    }
    const_iterator end() const
    {
        return m_members ? const_iterator(m_members->data() + m_members->size(),
                                          m_members->data() + m_members->size(), m_node)
                         : const_iterator();
    }
    // A group holds each of its members once, the node among them.
    std::size_t size() const { return m_members && !m_members->empty() ? m_members->size() - 1 : 0; }
    bool empty() const { return size() == 0; }
    std::vector<int> toVector() const { return std::vector<int>(begin(), end()); }
    operator std::vector<int>() const { return toVector(); }

private:
    const std::vector<int>* m_members = nullptr;
    int m_node = -1;
};

DATA_API bool operator==(const PeerList& a, const std::vector<int>& b);
inline bool operator==(const std::vector<int>& a, const PeerList& b) { return b == a; }
inline bool operator!=(const PeerList& a, const std::vector<int>& b) { return !(a == b); }
inline bool operator!=(const std::vector<int>& a, const PeerList& b) { return !(b == a); }

// Node keys run from 0 to size() - 1, as in the node column; a node of no group has no peers.
// Joining is transitive: a node joined with a member of a group joins the whole group, and two
// groups joined become one. Joining costs the size of the smaller of the two groups, so that
// building groups of n nodes in all costs at most n log n, and n when single nodes join.
class DATA_API PeerGroups {
public:
    int size() const { return static_cast<int>(m_groupOf.size()); }
    int lastKey() const { return size() - 1; }
    bool empty() const { return m_groupOf.empty(); }

    // Grows the table to key + 1 nodes (of no group); never shrinks. Key -1 changes nothing;
    // a key below -1 fails with the length error.
    void resizeToFitKey(int key);
    // The other members of node's group; none for a node of no group or beyond the end.
    PeerList getValue(int node) const;
    // The group of node, -1 for none (or beyond the end).
    int groupOf(int node) const;
    // The members of a group in the order they joined (unchecked group, 0 to groupCount() - 1).
    const std::vector<int>& members(int group) const { return m_members[static_cast<std::size_t>(group)]; }
    // Groups made so far, the emptied ones of joined groups included.
    int groupCount() const { return static_cast<int>(m_members.size()); }

    // Puts a and b and the members of their groups into one group, growing the table to fit
    // both. A negative node, or a node with itself, changes nothing but the growth.
    void join(int a, int b);
    // Puts every node of nodes into one group with the others (negative keys are passed over).
    void join(const std::vector<int>& nodes);
    // join(a, b), as a list of peers per node would take the link of a to b.
    void addChild(int a, int b) { join(a, b); }
    // Joins a with every node of others; with others empty, only grows the table to fit a.
    void addChild(int a, const std::vector<int>& others);

    void clear();

private:
    // The group of node, made for it alone when it has none.
    int ensureGroup(int node);

    std::vector<int> m_groupOf;              // node -> group, -1 none
    std::vector<std::vector<int>> m_members; // group -> members, each once
};

} // namespace bvxsg
