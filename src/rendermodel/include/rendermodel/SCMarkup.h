// The markups of a document and the markup in progress (type 23).
#pragma once

#include "data/Hierarchy.h"
#include "data/Schema.h"
#include "data/SchemaIds.h"
#include "math/Tuple.h"
#include "rendermodel/MeasureRT.h"
#include "rendermodel/rendermodel_export.h"

#include <map>
#include <memory>
#include <vector>

namespace bvxgl {

class IRenderer;

class RENDERMODEL_API SCMarkup : public bvxsg::Schema
{
public:
    // The type id this table is filed under (bvx::schema<T> reads it).
    static constexpr short TYPE = bvxsg::SID_MARKUP;

    SCMarkup();
    SCMarkup(const SCMarkup&);
    SCMarkup& operator=(const SCMarkup&);
    ~SCMarkup() override;

    short type() const override;
    void cleanup() override;  // clearAll

    // Empties everything but the markups by PMI key, the count and the point.
    void clearAll();
    // Drops the markup in progress: its result, its three renderers and the snap marker.
    void tmpReset();

    int count;
    bvxmath::Tuple<float, 3> point;
    std::vector<bvxmath::Tuple<float, 3>> pickedPoints;
    int number;
    bvxmath::Tuple<float, 4> plane;                     // annotation plane
    EntityColumn firstSelection;
    EntityColumn secondSelection;
    std::vector<bvxmath::Tuple<float, 3>> items;
    std::vector<std::shared_ptr<MeasureRT>> markups;    // in entity-index order
    std::shared_ptr<MeasureRT> tmpResult;
    std::shared_ptr<IRenderer> tmpRenderers[3];
    std::shared_ptr<IRenderer> snapMarker;               // the snapped point under the pointer
    std::map<int, std::shared_ptr<MeasureRT>> markupsByPmi;
    MeasureMap markupsById;                             // by overlay pick name
    std::vector<bvxmath::Tuple<float, 4>> quadruples;
    bvxsg::Hierarchy markupHierarchy;
};

} // namespace bvxgl
