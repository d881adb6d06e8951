// The scene table (type id 0): displayable geometry as records of their own, with appearance.
#pragma once

#include "data/BBox.h"
#include "data/Container.h"
#include "data/Font.h"
#include "data/Hierarchy.h"
#include "data/Materials.h"
#include "data/Schema.h"
#include "data/SchemaIds.h"
#include "data/Text.h"
#include "data/Transform.h"
#include "data/data_export.h"
#include "math/Tuple.h"

#include <memory>

namespace bvxsg {

class Mesh;
class Polyline;
class Texture;

class DATA_API SCScene : public Schema
{
public:
    // The type id this table is filed under (bvx::schema<T> reads it).
    static constexpr short TYPE = bvxsg::SID_SCENE;

    SCScene();
    SCScene(const SCScene&);
    SCScene& operator=(const SCScene&);
    ~SCScene() override;

    short type() const override;
    // Grows the per-mesh, per-polyline, per-font and per-text columns (fill -1).
    void resize(std::shared_ptr<SchemaResizer> resizer) override;
    // Empties the whole table. Mesh and polyline records are emptied in place first, so other
    // holders of the same records see empty geometry.
    void cleanup() override;

    Container<int, std::shared_ptr<Mesh>> meshes;           // ET_MESH
    Container<int, MMaterial> meshMaterials;                // ET_MESH_MATERIAL
    Container<int, std::shared_ptr<Polyline>> polylines;    // ET_POLYLINE
    Container<int, PLMaterial> polylineMaterials;           // ET_POLYLINE_MATERIAL
    Container<int, BBox> boxes;                             // box key (node box keys)
    Container<int, Transform> transforms;                   // transform key
    Container<int, bvxmath::Tuple<float, 3>> points;        // ET_POINT
    Container<int, std::shared_ptr<Texture>> textures;      // ET_TEXTURE
    Container<int, int> meshMaterial;                       // ET_MESH -> material key, -1
    Container<int, int> polylineMaterial;                   // ET_POLYLINE -> material key, -1
    Container<int, int> meshTexture;                        // ET_MESH -> texture key, -1
    Container<int, Font> fonts;                             // ET_FONT
    Hierarchy fontTexts;                                    // ET_FONT -> text keys
    Container<int, Text> texts;                             // ET_TEXT
    Container<int, int> textFont;                           // ET_TEXT -> font key, -1
    Container<int, int> textMaterial;                       // ET_TEXT -> polyline material, -1
};

} // namespace bvxsg
