// The view table (type id 10): the standard view orientations.
#pragma once

#include "data/Container.h"
#include "data/Schema.h"
#include "data/SchemaIds.h"
#include "data/data_export.h"
#include "math/Tuple.h"

#include <cstdint>
#include <memory>

namespace bvxsg {

class IActionFunctor;

class DATA_API SCView : public Schema
{
public:
    // The type id this table is filed under (bvx::schema<T> reads it).
    static constexpr short TYPE = bvxsg::SID_VIEW;

    // Keys of the standard orientations in viewMatrices.
    enum ORIENTATION : int {
        OR_ISOMETRIC = 0, OR_FRONT = 1, OR_TOP = 2, OR_RIGHT = 3,
        OR_BACK = 4, OR_BOTTOM = 5, OR_LEFT = 6
    };

    // Fills viewMatrices with the seven standard orientations.
    SCView();
    SCView(const SCView&);
    SCView& operator=(const SCView&);
    ~SCView() override;

    short type() const override;
    // Releases only the activator; the matrices stay.
    void cleanup() override;

    Container<int, bvxmath::Tuple<float, 16>> viewMatrices;   // column-major rotations
    std::int32_t viewValue1 = 0;                // model-view mode flag (open)
    std::int32_t viewValue2 = -1;               // active model-view key (open)
    std::shared_ptr<IActionFunctor> shared;     // the model-view activator (open)
};

} // namespace bvxsg
