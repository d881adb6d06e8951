// The feature table (type id 22): holes found in the model. No factory makes it.
#pragma once

#include "data/Container.h"
#include "data/Hierarchy.h"
#include "data/Hole.h"
#include "data/Schema.h"
#include "data/SchemaIds.h"
#include "data/data_export.h"

namespace bvxsg {

class DATA_API SCFeatures : public Schema
{
public:
    // The type id this table is filed under (bvx::schema<T> reads it).
    static constexpr short TYPE = bvxsg::SID_FEATURES;

    SCFeatures();
    SCFeatures(const SCFeatures&);
    SCFeatures& operator=(const SCFeatures&);
    ~SCFeatures() override;

    short type() const override;
    // Grows nodeHoles to the last node key.
    void resize(std::shared_ptr<SchemaResizer> resizer) override;

    Container<int, Hole> holes;   // hole key
    Hierarchy nodeHoles;          // ET_NODE -> holes
};

} // namespace bvxsg
