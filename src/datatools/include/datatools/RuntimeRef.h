#pragma once
// The run-time table a row predicate reads. A predicate kept in the table's own filter chains
// refers to it without owning it (`RuntimeRef::inTable`): owning it, the table and its
// predicates would keep each other alive after the document lets the table go. A predicate
// kept anywhere else shares the table, so that it never reads a table already freed.
#include <memory>

namespace bvxsg {
class SCSceneRT;
}

namespace bvxsgutils {

class RuntimeRef {
public:
    RuntimeRef(std::shared_ptr<bvxsg::SCSceneRT> shared) :
        m_shared(std::move(shared)), m_table(m_shared.get())
    { }

    // For a predicate that goes into one of the table's own chains.
    static RuntimeRef inTable(const std::shared_ptr<bvxsg::SCSceneRT>& table)
    {
        RuntimeRef ref(nullptr);
        ref.m_table = table.get();
        return ref;
    }

    bvxsg::SCSceneRT* operator->() const { return m_table; }
    bvxsg::SCSceneRT& operator*() const { return *m_table; }
    explicit operator bool() const { return m_table != nullptr; }

private:
    std::shared_ptr<bvxsg::SCSceneRT> m_shared;
    bvxsg::SCSceneRT* m_table = nullptr;
};

} // namespace bvxsgutils
