// An action on the item of one key.
#pragma once

#include "data/data_export.h"

namespace bvxsg {

class DATA_API IActionFunctor
{
public:
    IActionFunctor() = default;
    IActionFunctor(const IActionFunctor&) = default;
    IActionFunctor& operator=(const IActionFunctor&) = default;
    virtual ~IActionFunctor();

    // False when it did not act (for instance when data it needs is missing).
    virtual bool execute(const int& key) = 0;
};

} // namespace bvxsg
