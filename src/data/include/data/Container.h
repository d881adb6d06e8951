// A column of records indexed by a dense integer key: the entry at position i is the value of
// key i. Every table of a document is made of such columns.
#pragma once

#include <climits>
#include <stdexcept>
#include <vector>

namespace bvxsg {

// Keys run from 0 to size() - 1 with no holes; -1 stands for "no entity". Key arguments of
// getValue, setValue, removeAt and the three-argument insert are unchecked: callers keep them
// in range. Growth is limited to INT_MAX entries (the keys are ints); a request beyond that,
// or a negative count, fails with std::length_error("vector<T> too long") and changes nothing.
template <typename K, typename T>
class Container
{
public:
    typedef T value_type;
    typedef typename std::vector<T>::iterator iterator;
    typedef typename std::vector<T>::const_iterator const_iterator;

    Container() = default;
    Container(const Container&) = default;
    Container(Container&&) noexcept = default;
    Container& operator=(const Container&) = default;
    Container& operator=(Container&&) noexcept = default;
    ~Container() = default;

    // Appends a copy of value (which may be an entry of this column); returns its key.
    int insert(const T& value)
    {
        checkCount(static_cast<long long>(m_values.size()) + 1);
        m_values.push_back(value);
        return static_cast<int>(m_values.size()) - 1;
    }

    // Sets the entry of key to value, first growing the column to key + 1 entries with copies
    // of fill when it is shorter. Either argument may refer to an entry of this column. A
    // negative key (-1: no entity) names no entry and changes nothing.
    void insert(const K& key, const T& value, const T& fill)
    {
        if (key < 0)
            return;
        const long long want = static_cast<long long>(key) + 1;
        if (want > static_cast<long long>(m_values.size())) {
            checkCount(want);
            T f(fill);
            T v(value);
            m_values.resize(static_cast<size_t>(want), f);
            m_values[static_cast<size_t>(key)] = std::move(v);
        } else {
            m_values[static_cast<size_t>(key)] = value;
        }
    }

    // Grows the column to key + 1 entries (copies of fill) when size() < key + 1, compared as
    // unsigned 32-bit numbers; never shrinks. Key -1 changes nothing; a key below -1 asks for
    // more than a column can hold and fails with the length error.
    void resizeToFitKey(K key, T fill)
    {
        const unsigned int want = static_cast<unsigned int>(key) + 1u;
        if (static_cast<unsigned int>(m_values.size()) < want) {
            checkCount(want);
            m_values.resize(want, fill);
        }
    }

    const T& getValue(K key) const { return m_values[static_cast<size_t>(key)]; }
    void setValue(K key, const T& value) { m_values[static_cast<size_t>(key)] = value; }

    // Removes the entry of key; every later key decreases by one. References to keys stored
    // elsewhere are the caller's to fix.
    void removeAt(K key) { m_values.erase(m_values.begin() + key); }

    void reserve(int count)
    {
        checkCount(count);
        m_values.reserve(static_cast<size_t>(count));
    }

    int size() const { return static_cast<int>(m_values.size()); }
    int lastKey() const { return static_cast<int>(m_values.size()) - 1; }
    bool empty() const { return m_values.empty(); }
    // Destroys every entry; the storage stays allocated for refilling.
    void clear() { m_values.clear(); }

    iterator begin() { return m_values.begin(); }
    iterator end() { return m_values.end(); }
    const_iterator begin() const { return m_values.begin(); }
    const_iterator end() const { return m_values.end(); }

protected:
    static void checkCount(long long count)
    {
        if (count < 0 || count > INT_MAX)
            throw std::length_error("vector<T> too long");
    }

    std::vector<T> m_values;
};

} // namespace bvxsg
