/*
 * Gives tables their default behaviour and walks a factory chain, where each link tries its own
 * ids before asking the next.
 */
#include "data/ChainedFactory.h"
#include "data/IFactory.h"
#include "data/Schema.h"
#include "data/SchemaIds.h"
#include "data/SchemaResizer.h"

namespace bvxsg {

Schema::Schema(const short& type) : m_type(type) {}

Schema::~Schema() = default;

void Schema::resize(std::shared_ptr<SchemaResizer> resizer)
{
    // resizer is a by-value copy, so this drops only the call's own reference.
    resizer.reset();
}

void Schema::cleanup() {}

SchemaResizer::~SchemaResizer() = default;

IFactory::~IFactory() = default;

ChainedFactory::ChainedFactory(std::shared_ptr<IFactory> next) : m_next(std::move(next)) {}

ChainedFactory::~ChainedFactory() = default;

std::shared_ptr<Schema> ChainedFactory::create(const short& type)
{
    // The feature table and the two-dimensional scene are built directly by their owners.
    if (type == SID_FEATURES || type == SID_SCENE_2D)
        return {};
    std::shared_ptr<Schema> own = createOwn(type);
    // With no next link, own is returned even when empty, which ends the recursion.
    if (own || !m_next)
        return own;
    return m_next->create(type);
}

} // namespace bvxsg
