// The attribute table (type id 5): attribute values and the link from each owner to them.
#pragma once

#include "data/Container.h"
#include "data/Hierarchy.h"
#include "data/Schema.h"
#include "data/SchemaIds.h"
#include "data/Value.h"
#include "data/data_export.h"

#include <cstdint>
#include <memory>

namespace bvxsg {

class DATA_API SCAttributes : public Schema
{
public:
    // The type id this table is filed under (bvx::schema<T> reads it).
    static constexpr short TYPE = bvxsg::SID_ATTRIBUTES;

    // Flag bytes in use: resize fills 1, the CAD importer writes 4, the attribute search
    // passes over 8.
    enum : unsigned char { FLAG_DEFAULT = 1, FLAG_MODEL = 4, FLAG_SKIPPED = 8 };

    SCAttributes();
    SCAttributes(const SCAttributes&);
    SCAttributes& operator=(const SCAttributes&);
    ~SCAttributes() override;

    short type() const override;
    // Grows flags to one byte per attribute (new bytes 1); asks the resizer nothing.
    void resize(std::shared_ptr<SchemaResizer> resizer) override;

    Container<int, std::shared_ptr<StringValue>> attributes;   // by attribute key (shared)
    Hierarchy owners;                                          // node key -> attribute keys
    Container<int, unsigned char> flags;                       // by attribute key
    std::int32_t attributeValue = 0;                           // open
};

} // namespace bvxsg
