// Builds section profiles of the entities that a predicate accepts.
#pragma once

#include "data/data_export.h"

#include <memory>

namespace bvxsg {

class IPairFunctor;

class DATA_API IClipProfiler
{
public:
    IClipProfiler() = default;
    IClipProfiler(const IClipProfiler&) = default;
    IClipProfiler& operator=(const IClipProfiler&) = default;
    virtual ~IClipProfiler();

    // True when at least one profile was produced.
    virtual bool create(std::shared_ptr<IPairFunctor> accept) = 0;
};

} // namespace bvxsg
