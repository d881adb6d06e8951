// The temporary-graphics table (type id 7): what tools show over the model without adding it.
#pragma once

#include "data/Schema.h"
#include "data/SchemaIds.h"
#include "data/data_export.h"
#include "math/Tuple.h"

#include <memory>
#include <vector>

namespace bvxsg {

class Measure;
class Polyline;
class Text3D;
class Text3DLeader;

class DATA_API SCTempGraphics : public Schema
{
public:
    // The type id this table is filed under (bvx::schema<T> reads it).
    static constexpr short TYPE = bvxsg::SID_TEMP_GRAPHICS;

    SCTempGraphics();
    SCTempGraphics(const SCTempGraphics&);
    SCTempGraphics& operator=(const SCTempGraphics&);
    ~SCTempGraphics() override;

    short type() const override;
    // Empties all six lists.
    void cleanup() override;

    std::vector<std::shared_ptr<Text3D>> texts;
    std::vector<std::shared_ptr<Text3DLeader>> leaders;
    std::vector<std::shared_ptr<Polyline>> polylines1;
    std::vector<std::shared_ptr<Polyline>> polylines2;
    std::vector<std::shared_ptr<Measure>> measures;
    std::vector<bvxmath::Tuple<float, 3>> points;   // marker points
};

} // namespace bvxsg
