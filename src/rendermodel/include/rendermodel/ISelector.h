// A selection policy: changes the selection from a filtered pick result.
#pragma once

#include "rendermodel/rendermodel_export.h"

namespace bvxgl {

class FilterResult;

class RENDERMODEL_API ISelector
{
public:
    ISelector();
    ISelector(const ISelector&);
    ISelector& operator=(const ISelector&);
    virtual ~ISelector();

    // modifiers: KeyFlag bits of the click.
    virtual void apply(unsigned int modifiers, const FilterResult& result) = 0;
};

} // namespace bvxgl
