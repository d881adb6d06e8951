// The move and rotate gizmo: three translation arrows (handles 0-2 along X, Y, Z), three
// rotation rings (3-5 about X, Y, Z) and a free-drag ball (6); 255 is "no handle".
#pragma once

#include "data/PrimitiveInfo.h"
#include "data/Schema.h"
#include "data/SchemaIds.h"
#include "math/Tuple.h"
#include "rendermodel/rendermodel_export.h"

#include <memory>

namespace bvxsg {
class IFactory;
class IndexInfo;
class VertexInfo;
} // namespace bvxsg

namespace bvxgl {

class IMoveFunctor;
class IRenderer;
class IRendererFactory;
class ITriadRenderValidator;
class IUpdateFunctor;

// One handle shape as list data: normal-and-position vertices, triangle indices and the
// triangle range that draws them.
class RENDERMODEL_API ManipulatorGeometry
{
public:
    ManipulatorGeometry();
    ManipulatorGeometry(const ManipulatorGeometry&);
    ManipulatorGeometry& operator=(const ManipulatorGeometry&);
    ~ManipulatorGeometry();

    std::shared_ptr<bvxsg::VertexInfo> vertices;  // content type 1, 6 floats a vertex
    std::shared_ptr<bvxsg::IndexInfo> indices;
    bvxsg::PrimitiveInfo primitive;               // triangles from index 0
};

// The vertex-info, index-info and triangle renderers of one geometry.
class RENDERMODEL_API ManipulatorRenderer
{
public:
    ManipulatorRenderer();
    ManipulatorRenderer(const ManipulatorRenderer&);
    ManipulatorRenderer& operator=(const ManipulatorRenderer&);
    ~ManipulatorRenderer();

    std::shared_ptr<IRenderer> vertexRenderer;
    std::shared_ptr<IRenderer> indexRenderer;
    std::shared_ptr<IRenderer> triangleRenderer;
};

class RENDERMODEL_API Triad
{
public:
    enum : unsigned char { NO_HANDLE = 255 };
    // Bits of displayFlags.
    enum : unsigned char { MOVED = 1, SHOWN = 2 };

    Triad();
    Triad(const Triad&);
    Triad& operator=(const Triad&);
    ~Triad();

    unsigned char activeHandle;   // chosen by the last pick
    unsigned char markedHandle;   // being dragged by a tool
    bvxmath::Tuple<float, 3> position;
    unsigned char displayFlags;   // SHOWN: shown and pickable; MOVED: the last drag step moved
    bvxmath::Tuple<float, 4> axisColors[3];
    ManipulatorGeometry arrowGeometry;   // one arrow along +X
    ManipulatorRenderer arrowRenderers;
    bvxmath::Tuple<float, 16> arrowPlacements[3];
    ManipulatorGeometry ringGeometry;    // one ring around Z
    ManipulatorRenderer ringRenderers;
    bvxmath::Tuple<float, 16> ringPlacements[3];
    ManipulatorGeometry ballGeometry;
    ManipulatorRenderer ballRenderers;
    bvxmath::Tuple<float, 4> ballColor;
    std::shared_ptr<ITriadRenderValidator> validator;  // drawn and dragged while valid
    signed char restrictedAxis;   // -1 all handles; 0-2 only that axis's arrow, not its ring
};

// The snap point of a drag.
class RENDERMODEL_API SnappingData
{
public:
    SnappingData();
    SnappingData(const SnappingData&);
    SnappingData& operator=(const SnappingData&);
    ~SnappingData();

    void reset();

    bool snapping;
    bool secondFlag;
    bvxmath::Tuple<float, 3> point;
    std::shared_ptr<IRenderer> marker;
};

// The triad and the current drag of a document (type 21).
class RENDERMODEL_API SCTriad : public bvxsg::Schema
{
public:
    // The type id this table is filed under (bvx::schema<T> reads it).
    static constexpr short TYPE = bvxsg::SID_TRIAD;

    SCTriad();
    SCTriad(const SCTriad&);
    SCTriad& operator=(const SCTriad&);
    ~SCTriad() override;

    short type() const override;
    void cleanup() override;

    std::shared_ptr<IMoveFunctor> moveFunctor;
    std::shared_ptr<IUpdateFunctor> updateFunctor;
    std::shared_ptr<Triad> triad;
    SnappingData snapping;
    int highlightMode;  // non-zero: the active and marked handles opaque, the others faded
    int secondMode;
    float size = 0.0f;  // the triad size a tool last gave (0: none yet)
};

// Builds the triad geometry.
class RENDERMODEL_API TriadTools
{
public:
    // The triad for a model of the given size; colours: three axis colours. The handles are
    // placed in private scene-resources and list schemas made by factory, and drawn by
    // renderers from renderers. Empty when a factory is missing or does not make them.
    static std::shared_ptr<Triad> createTriad(std::shared_ptr<bvxsg::IFactory> factory,
                                              std::shared_ptr<IRendererFactory> renderers,
                                              const float& size,
                                              const bvxmath::Tuple<float, 4>* colors);

    // One arrow along +X: shaft, collar and cone; 7 vertices and 15 indices a segment.
    static ManipulatorGeometry createTranslation(const float& start, const float& length,
                                                 const float& radius, const int& segments);
    // A torus about Z; n x n vertices and 6 n x n indices.
    static ManipulatorGeometry createRotation(const float& ringRadius, const float& tubeRadius,
                                              const int& segments);
    // A sphere about the origin.
    static ManipulatorGeometry createFreeDrag(const float& radius, const int& slices,
                                              const int& stacks);
};

} // namespace bvxgl
