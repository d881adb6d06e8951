// A visitor told before and after the item of each key is processed.
#pragma once

#include "data/data_export.h"

namespace bvxsg {

class DATA_API IPairVisitor
{
public:
    IPairVisitor() = default;
    IPairVisitor(const IPairVisitor&) = default;
    IPairVisitor& operator=(const IPairVisitor&) = default;
    virtual ~IPairVisitor();

    virtual void pre(const int& key) = 0;
    virtual void post(const int& key) = 0;
};

} // namespace bvxsg
