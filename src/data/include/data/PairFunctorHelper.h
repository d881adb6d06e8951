// A chain of key predicates combined by logical AND; the predicate added last is tried first.
#pragma once

#include "data/IPairFunctor.h"
#include "data/data_export.h"

#include <memory>
#include <vector>

namespace bvxsg {

class DATA_API PairFunctorHelper : public IPairFunctor
{
public:
    PairFunctorHelper() = default;
    PairFunctorHelper(const PairFunctorHelper&) = default;
    PairFunctorHelper& operator=(const PairFunctorHelper&) = default;
    ~PairFunctorHelper() override;

    // Tries the predicates from the last added to the first and stops at the first that
    // refuses the key. An empty chain accepts every key.
    bool apply(const int& key) const override;

    // Appends f unless it is empty or already in the chain (same address).
    void push_front(std::shared_ptr<IPairFunctor> f);
    // Removes the first element with the address of f; nothing when empty or absent.
    void pop_front(std::shared_ptr<IPairFunctor> f);
    void clear();
    // Appends every predicate of other (no clearing, no duplicate check).
    void copyFrom(const PairFunctorHelper& other);
    // Appends every predicate of this chain to other (no clearing, no duplicate check).
    void copyTo(PairFunctorHelper& other) const;

    int size() const { return static_cast<int>(m_chain.size()); }
    bool empty() const { return m_chain.empty(); }

private:
    std::vector<std::shared_ptr<IPairFunctor>> m_chain;
};

} // namespace bvxsg
