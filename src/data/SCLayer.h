// The layer table (type id 6): the layer number.
#pragma once

#include "data/Schema.h"
#include "data/data_export.h"

#include <cstdint>

namespace bvxsg {

class DATA_API SCLayer : public Schema
{
public:
    SCLayer();
    SCLayer(const SCLayer&);
    SCLayer& operator=(const SCLayer&);
    ~SCLayer() override;

    short type() const override;

    std::int32_t layer = 0;
};

} // namespace bvxsg
