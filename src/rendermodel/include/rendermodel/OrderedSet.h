// Sets of shared objects kept sorted by an order comparator, with removal by identity.
//
// Several objects may share one order value. A plain std::set or std::multiset would then
// find and erase "by key" every object of that order; here remove() takes out exactly the
// object given (compared by address) and leaves the others of the same order in place.
#pragma once

#include <cstddef>
#include <memory>
#include <set>

namespace bvxgl {

// Unique = false: objects of equal order are all kept, in insertion order.
// Unique = true: at most one object per order value; a later insert of an equal order keeps
// the object already held.
template <typename T, typename Compare, bool Unique>
class OrderedSet
{
    typedef std::multiset<std::shared_ptr<T>, Compare> Store;

public:
    typedef typename Store::const_iterator const_iterator;
    typedef const_iterator iterator;
    typedef std::shared_ptr<T> value_type;

    // False when the object is empty, already held, or (Unique) its order is taken.
    bool insert(const std::shared_ptr<T>& object)
    {
        if (!object || contains(object))
            return false;
        if (Unique && m_store.find(object) != m_store.end())
            return false;
        m_store.insert(object);  // after the objects of equal order
        return true;
    }

    // Removes this object only; false when it is not held.
    bool remove(const std::shared_ptr<T>& object)
    {
        const auto it = locate(object);
        if (it == m_store.end())
            return false;
        m_store.erase(it);
        return true;
    }

    const_iterator erase(const_iterator it) { return m_store.erase(it); }

    bool contains(const std::shared_ptr<T>& object) const
    {
        return locate(object) != m_store.end();
    }

    const_iterator begin() const { return m_store.begin(); }
    const_iterator end() const { return m_store.end(); }
    std::size_t size() const { return m_store.size(); }
    bool empty() const { return m_store.empty(); }
    void clear() { m_store.clear(); }

private:
    typename Store::iterator locate(const std::shared_ptr<T>& object) const
    {
        Store& store = const_cast<Store&>(m_store);
        if (!object)
            return store.end();
        auto range = store.equal_range(object);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->get() == object.get())
                return it;
        }
        return store.end();
    }

    Store m_store;
};

} // namespace bvxgl
