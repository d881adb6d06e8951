// The layer table (type id 6): the layer number.
#pragma once

#include "data/Schema.h"
#include "data/SchemaIds.h"
#include "data/data_export.h"

#include <cstdint>

namespace bvxsg {

class DATA_API SCLayer : public Schema
{
public:
    // The type id this table is filed under (bvx::schema<T> reads it).
    static constexpr short TYPE = bvxsg::SID_LAYER;

    SCLayer();
    SCLayer(const SCLayer&);
    SCLayer& operator=(const SCLayer&);
    ~SCLayer() override;

    short type() const override;

    std::int32_t layer = 0;
};

} // namespace bvxsg
