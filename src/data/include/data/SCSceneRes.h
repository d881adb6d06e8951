// The resource table (type id 13): vertex and index buffers stored once, and meshes,
// polylines and point sets as primitives drawn from ranges of them.
#pragma once

#include "data/BBox.h"
#include "data/Container.h"
#include "data/Font.h"
#include "data/Hierarchy.h"
#include "data/Materials.h"
#include "data/PrimitiveInfo.h"
#include "data/Schema.h"
#include "data/SchemaIds.h"
#include "data/Text.h"
#include "data/Transform.h"
#include "data/data_export.h"

#include <memory>

namespace bvxsg {

class IndexInfo;
class Texture;
class VertexInfo;

class DATA_API SCSceneRes : public Schema
{
public:
    // The type id this table is filed under (bvx::schema<T> reads it).
    static constexpr short TYPE = bvxsg::SID_SCENE_RES;

    SCSceneRes();
    SCSceneRes(const SCSceneRes&);
    SCSceneRes& operator=(const SCSceneRes&);
    ~SCSceneRes() override;

    short type() const override;
    // Every group follows a column of this table; the resizer is asked nothing.
    void resize(std::shared_ptr<SchemaResizer> resizer) override;

    Container<int, MMaterial> meshMaterials;                     // ET_MESH_MATERIAL
    Container<int, PLMaterial> polylineMaterials;                // ET_POLYLINE_MATERIAL
    Container<int, std::shared_ptr<Texture>> textures;           // ET_TEXTURE
    Container<int, BBox> boxes;                                  // box key
    Container<int, Transform> transforms;                        // transform key
    Container<int, std::shared_ptr<VertexInfo>> vertexBuffers;   // vertex-buffer key
    Container<int, std::shared_ptr<IndexInfo>> indexBuffers;     // index-buffer key
    Container<int, int> indexBufferVertices;    // index buffer -> vertex buffer, -1
    Hierarchy vertexBufferIndices;              // vertex buffer -> index buffers
    Container<int, PrimitiveInfo> meshPrimitives;                // ET_MESH
    Container<int, int> meshIndexBuffer;        // ET_MESH -> index buffer, -1
    Hierarchy indexBufferMeshes;                // index buffer -> meshes
    Container<int, int> meshMaterial;           // ET_MESH -> mesh material, -1
    Container<int, int> meshTexture;            // ET_MESH -> texture, -1
    Container<int, PrimitiveInfo> polylinePrimitives;            // ET_POLYLINE
    Container<int, int> polylineIndexBuffer;    // ET_POLYLINE -> index buffer, -1
    Hierarchy indexBufferPolylines;             // index buffer -> polylines
    Container<int, int> polylineMaterial;       // ET_POLYLINE -> polyline material, -1
    Container<int, PrimitiveInfo> pointPrimitives;               // point-primitive key
    Container<int, int> pointIndexBuffer;       // point primitive -> index buffer, -1
    Hierarchy indexBufferPoints;                // index buffer -> point primitives
    Container<int, int> pointMaterial;          // point primitive -> polyline material, -1
    Container<int, Font> fonts;                                  // ET_FONT
    Hierarchy fontTexts;                                         // ET_FONT -> text keys
    Container<int, Text> texts;                                  // ET_TEXT
    Container<int, int> textFont;               // ET_TEXT -> font key, -1
    Container<int, int> textMaterial;           // ET_TEXT -> polyline material, -1
};

} // namespace bvxsg
