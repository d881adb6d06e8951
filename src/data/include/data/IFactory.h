// Creates schema tables by type id. Factories of several libraries form a chain: each makes
// its own ids and passes the rest on; the scene graph's factory ends the chain.
#pragma once

#include "data/data_export.h"

#include <memory>

namespace bvxsg {

class Schema;

class DATA_API IFactory
{
public:
    IFactory() = default;
    IFactory(const IFactory&) = default;
    IFactory& operator=(const IFactory&) = default;
    virtual ~IFactory();

    // A new, empty table of that type, or an empty pointer when no factory of the chain
    // knows the id.
    virtual std::shared_ptr<Schema> create(const short& type) = 0;
};

} // namespace bvxsg
