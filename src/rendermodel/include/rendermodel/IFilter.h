// Turns the hits of a pick into a FilterResult.
#pragma once

#include "rendermodel/FilterResult.h"
#include "rendermodel/PickResult.h"
#include "rendermodel/RenderTypes.h"
#include "rendermodel/rendermodel_export.h"

#include <vector>

namespace bvxgl {

class RENDERMODEL_API IFilter
{
public:
    IFilter();
    IFilter(const IFilter&);
    IFilter& operator=(const IFilter&);
    virtual ~IFilter();

    // What the pick is to collect.
    virtual const PICKFLAGS& flags() const = 0;
    // Fills the result from the hits.
    virtual void apply(const std::vector<PickResult>& hits) = 0;

    // The result of the last apply.
    const FilterResult& get() const { return m_result; }

protected:
    FilterResult& result() { return m_result; }

private:
    FilterResult m_result;
};

} // namespace bvxgl
