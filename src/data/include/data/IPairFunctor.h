// A predicate over the keys of a table.
#pragma once

#include "data/data_export.h"

namespace bvxsg {

class DATA_API IPairFunctor
{
public:
    IPairFunctor() = default;
    IPairFunctor(const IPairFunctor&) = default;
    IPairFunctor& operator=(const IPairFunctor&) = default;
    virtual ~IPairFunctor();

    // True when the predicate accepts key.
    virtual bool apply(const int& key) const = 0;
};

} // namespace bvxsg
