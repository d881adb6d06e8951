// Section planes of a document: placement, GL clip-plane ids, profiles and the switches of
// the sectioning tools (type 17). Per-plane lists hold one entry per plane, in plane order.
#pragma once

#include "data/Container.h"
#include "data/Hierarchy.h"
#include "data/PrimitiveInfo.h"
#include "data/Schema.h"
#include "data/SchemaIds.h"
#include "data/TopologyRecords.h"
#include "math/Tuple.h"
#include "rendermodel/rendermodel_export.h"

#include <memory>
#include <vector>

namespace bvxsg { class IClipProfiler; }

namespace bvxgl {

class IRenderer;

class RENDERMODEL_API SCClipping : public bvxsg::Schema
{
public:
    // The type id this table is filed under (bvx::schema<T> reads it).
    static constexpr short TYPE = bvxsg::SID_CLIPPING;

    enum PLANETYPE : int { NONE = -1, XY = 0, YZ = 1, ZX = 2, SECTION = 3 };

    SCClipping();
    SCClipping(const SCClipping&);
    SCClipping& operator=(const SCClipping&);
    ~SCClipping() override;

    short type() const override;
    // Empties every per-plane list and the profile; resets the switches. The profiler, the
    // GL plane ids and the point stay.
    void cleanup() override;

    std::vector<std::shared_ptr<void>> planeObjects;
    std::vector<bvxmath::Tuple<float, 4>> planes;          // a, b, c, d
    std::vector<bvxsg::Edge> profileRecords;
    std::vector<std::vector<float>> profilePoints;         // per plane, 3 floats a point
    std::vector<std::vector<int>> profileSegments;         // per plane, 2 indices a segment
    bvxsg::Container<int, bvxsg::PrimitiveInfo> profilePrimitives;
    bvxsg::Hierarchy planeHierarchy;                       // plane -> profile primitive keys
    bvxsg::Container<int, int> profiledPlanes;
    std::vector<int> planeTypes;                           // PLANETYPE values
    std::vector<bvxmath::Tuple<float, 16>> planeMatrices;  // quad and outline placement
    std::vector<bvxmath::Tuple<float, 3>> planePoints;
    std::vector<std::shared_ptr<IRenderer>> planeRenderers;    // translucent quads
    std::vector<std::shared_ptr<IRenderer>> outlineRenderers;
    int activePlane;                                       // -1 none
    int selectedProfile;                                   // -1 none
    int firstProfileName;                                  // -1 none
    bool cap;
    bool profile;
    bool flipped;
    bool clippingOn;
    bool fifthFlag;
    std::shared_ptr<bvxsg::IClipProfiler> profiler;
    unsigned int glPlaneIds[3];                            // GL_CLIP_PLANE0 .. 2
    bvxmath::Tuple<float, 4> point;
    std::vector<bvxmath::Tuple<float, 3>> values;
    std::vector<std::vector<bvxmath::Tuple<float, 3>>> planeAxes;
    std::vector<std::vector<bvxmath::Tuple<float, 16>>> triadPlacements;
};

} // namespace bvxgl
