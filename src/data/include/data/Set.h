// An ordered set of keys (ascending, no duplicates).
#pragma once

#include <set>

namespace bvxsg {

template <typename K>
class Set
{
public:
    typedef typename std::set<K>::const_iterator const_iterator;

    Set() = default;
    Set(const Set&) = default;
    Set& operator=(const Set&) = default;
    ~Set() = default;

    // Adds key unless it is present.
    void insert(const K& key) { m_keys.insert(key); }
    void clear() { m_keys.clear(); }
    bool empty() const { return m_keys.empty(); }
    int size() const { return static_cast<int>(m_keys.size()); }

    const_iterator begin() const { return m_keys.begin(); }
    const_iterator end() const { return m_keys.end(); }
    const_iterator begin() { return m_keys.cbegin(); }
    const_iterator end() { return m_keys.cend(); }

private:
    std::set<K> m_keys;
};

} // namespace bvxsg
