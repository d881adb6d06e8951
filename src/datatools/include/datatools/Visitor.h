#pragma once
// Key-only walker of a tree: NodeUtils::visit hands every key to pre and post; a true answer
// from either ends the whole walk at once.
#include "datatools/datatools_export.h"

namespace bvxsgutils {

class DATATOOLS_API Visitor
{
public:
    virtual ~Visitor();
    // Called before the children of key are visited; true stops the walk.
    virtual bool pre(const int& key);
    // Called after the children of key were visited; true stops the walk.
    virtual bool post(const int& key);
};

} // namespace bvxsgutils
