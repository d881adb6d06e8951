// One measurement result with the geometry and texts that draw it, and the delta results.
#pragma once

#include "data/Container.h"
#include "data/EntityType.h"
#include "data/PairT.h"
#include "data/Text.h"
#include "math/Tuple.h"
#include "rendermodel/rendermodel_export.h"

#include <map>
#include <memory>
#include <vector>

namespace bvxsg {
class Mesh;
class Polyline;
} // namespace bvxsg

namespace bvxgl {

// How a result is saved.
enum SaveMode : int {
    SAVE_MEASURE = 0,  // kept in the measure schema
    SAVE_MARKUP = 1    // turned into a markup
};

class MeasureRT;

// A column of picked entities (kind, key).
typedef bvxsg::Container<int, bvxsg::PairT<bvxsg::EntityType, int>> EntityColumn;
// Results by overlay pick name.
typedef std::map<unsigned int, std::shared_ptr<MeasureRT>> MeasureMap;

class RENDERMODEL_API MeasureRT
{
public:
    enum MType : int {
        MT_LOCATION = 1,
        MT_LINEAR = 2,
        MT_RADIAL = 8,
        MT_ANGULAR = 16,
        MT_TAPE = 32,
        MT_FACE_AREA = 64,
        // Delta results.
        MT_DX = 128,
        MT_DY = 352,
        MT_DZ = 800,
        MT_NORMAL_DISTANCE = 1600
    };

    // An empty result: a new empty polyline and mesh, value 0, shown.
    MeasureRT(const MType& type, const SaveMode& mode);
    MeasureRT(const MeasureRT&);
    MeasureRT& operator=(const MeasureRT&);
    ~MeasureRT();

    // Empties the geometry, texts, entities and lists; values := -1, preview and shown false,
    // index -1. Type, save mode and the clip-profile flag stay.
    void clear();

    std::vector<bvxmath::Tuple<float, 3>> points;     // defining points, for re-measuring
    std::vector<bvxmath::Tuple<float, 3>> m_markers;  // drawn as dots
    std::shared_ptr<bvxsg::Polyline> m_polyline;      // dimension and leader lines
    std::shared_ptr<bvxsg::Mesh> m_mesh;              // arrow heads, areas
    std::vector<bvxsg::Text> m_texts;                 // the first is the label
    MType type;
    bvxmath::Tuple<float, 4> plane;                   // annotation plane
    float value;                                      // model units; -1 = none
    bool preview;
    bool shown;
    bool clipProfile;                                 // taken from a section profile
    int index;
    float secondValue;
    EntityColumn m_entities;                          // what the result refers to
    bvxsg::Container<int, std::shared_ptr<bvxsg::Polyline>> circles;
    std::vector<int> circleIds;                       // edge pick key of each circle
    SaveMode saveMode;
    std::shared_ptr<bvxsg::Polyline> secondPolyline;
    std::vector<int> m_nodes;                         // node keys
    // The view's label zoom (labelZoomFor) the label was sized at; 0: not known (drawn as
    // sized). Drawn at another zoom the label is scaled to keep its size on the screen.
    float labelZoom = 0.0f;
};

// The delta (dX, dY, dZ) results of the measurement engine.
class RENDERMODEL_API DeltaMeasureData
{
public:
    DeltaMeasureData();
    DeltaMeasureData(const DeltaMeasureData&);
    DeltaMeasureData& operator=(const DeltaMeasureData&);
    ~DeltaMeasureData();

    // Empties both containers.
    void clearAll();

    std::vector<std::shared_ptr<MeasureRT>> results;
    MeasureMap index;  // by overlay pick name
};

} // namespace bvxgl
