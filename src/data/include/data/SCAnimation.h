// The animation table (type id 11): the first placements of moved parts.
#pragma once

#include "data/Container.h"
#include "data/Schema.h"
#include "data/SchemaIds.h"
#include "data/Set.h"
#include "data/Transform.h"
#include "data/data_export.h"

namespace bvxsg {

class DATA_API SCAnimation : public Schema
{
public:
    // The type id this table is filed under (bvx::schema<T> reads it).
    static constexpr short TYPE = bvxsg::SID_ANIMATION;

    SCAnimation();
    SCAnimation(const SCAnimation&);
    SCAnimation& operator=(const SCAnimation&);
    ~SCAnimation() override;

    short type() const override;

    Container<int, Transform> homeTransforms;   // transform key -> placement before moving
    Set<int> movedNodes;                        // nodes whose placement was changed
};

} // namespace bvxsg
