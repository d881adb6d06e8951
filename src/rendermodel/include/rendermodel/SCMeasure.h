// The document's measurement schema (type 9).
#pragma once

#include "data/Schema.h"
#include "data/SchemaIds.h"
#include "math/Tuple.h"
#include "rendermodel/MeasureRT.h"
#include "rendermodel/rendermodel_export.h"

#include <memory>
#include <vector>

namespace bvxgl {

class IRenderer;
class MeasureSettings;

class RENDERMODEL_API SCMeasure : public bvxsg::Schema
{
public:
    // The type id this table is filed under (bvx::schema<T> reads it).
    static constexpr short TYPE = bvxsg::SID_MEASURE;

    SCMeasure();
    SCMeasure(const SCMeasure&);
    SCMeasure& operator=(const SCMeasure&);
    ~SCMeasure() override;

    short type() const override;

    // Drops the results and the measurement in progress; the settings stay.
    void clearAll();
    // Drops the measurement in progress and the edge circles (renderers and their ids).
    void tmpReset();
    // Adds the renderer and its edge id; an empty renderer adds nothing.
    void addEdgeCircleData(std::shared_ptr<IRenderer>& renderer, int& edgeId);
    void clearEdgeCircleData();

    int m_saveMode;                                    // a SaveMode, passed to new results
    int pickSize;                                      // hover-pick aperture in pixels
    bvxmath::Tuple<float, 3> pointerPoint;
    std::vector<bvxmath::Tuple<float, 3>> m_pickedPoints;  // snapped points of the picks
    std::vector<int> auxPicks;                         // node keys
    float value;                                       // of the last measurement
    bvxmath::Tuple<float, 4> plane;                    // annotation plane
    std::vector<int> edgeIds;                          // paired with edgeCircles
    EntityColumn highlighted;
    EntityColumn m_selected;                           // the selection in pick order
    std::vector<bvxmath::Tuple<float, 3>> anglePoints; // leg end, vertex, leg end
    std::shared_ptr<MeasureSettings> m_settings;
    std::vector<std::shared_ptr<MeasureRT>> resultList;
    std::shared_ptr<MeasureRT> tmpResult;              // the result being built
    std::shared_ptr<IRenderer> tmpRenderers[3];        // mesh, point and text of the preview
    std::vector<std::shared_ptr<IRenderer>> edgeCircles;
    bool toggle;                                       // a switch of the measurement tool
    bool shown;
    std::shared_ptr<DeltaMeasureData> deltaData;
    MeasureMap results;                                // by overlay pick name
};

} // namespace bvxgl
