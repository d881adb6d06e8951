#include "data/SCAttributes.h"

#include "data/SchemaIds.h"

namespace bvxsg {

SCAttributes::SCAttributes() : Schema(SID_ATTRIBUTES) {}
SCAttributes::SCAttributes(const SCAttributes&) = default;
SCAttributes& SCAttributes::operator=(const SCAttributes&) = default;
SCAttributes::~SCAttributes() = default;

short SCAttributes::type() const
{
    return typeId();
}

void SCAttributes::resize(std::shared_ptr<SchemaResizer> resizer)
{
    resizer.reset();
    if (attributes.size() > 0)
        flags.resizeToFitKey(attributes.lastKey(), FLAG_DEFAULT);
}

} // namespace bvxsg
