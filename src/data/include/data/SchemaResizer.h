// Tells a table how far the keys of each entity kind reach in its document.
#pragma once

#include "data/data_export.h"

namespace bvxsg {

class DATA_API SchemaResizer
{
public:
    SchemaResizer() = default;
    SchemaResizer(const SchemaResizer&) = default;
    SchemaResizer& operator=(const SchemaResizer&) = default;
    virtual ~SchemaResizer();

    // The highest key the document uses for the kind (an EntityType value), -1 when none.
    virtual int lastKey(const short& kind) = 0;
};

} // namespace bvxsg
