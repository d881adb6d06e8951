// The runtime table (type id 1): rows, visibility, selection, appearances and culling sizes.
#pragma once

#include "data/Container.h"
#include "data/Hierarchy.h"
#include "data/RuntimeRecords.h"
#include "data/Schema.h"
#include "data/SchemaIds.h"
#include "data/Set.h"
#include "data/data_export.h"

namespace bvxsg {

class DATA_API SCSceneRT : public Schema
{
public:
    // The type id this table is filed under (bvx::schema<T> reads it).
    static constexpr short TYPE = bvxsg::SID_SCENE_RT;

    SCSceneRT();
    SCSceneRT(const SCSceneRT&);
    SCSceneRT& operator=(const SCSceneRT&);
    ~SCSceneRT() override;

    short type() const override;
    // Grows the visibility bits, nodeSize and the per-node row lists. meshVisible grows only
    // when the document has no face.
    void resize(std::shared_ptr<SchemaResizer> resizer) override;
    // Empties the derived state: visibility, both appearance sets, nodeSize, meshRows,
    // appearance and selection. The four row records keep their rows.
    void cleanup() override;

    MeshRT mesh;
    PolylineRT polyline;
    VertexRT vertex;
    TextRT text;
    VisibilityRT visibility;
    SelectionRT selection;
    Hierarchy meshRows;                 // mesh key -> nodes that draw the mesh
    Container<int, float> nodeSize;     // node -> half the world box diagonal, 0
    Set<int> transparentAppearances;
    Set<int> opaqueAppearances;
    AppearanceRT appearance;
};

} // namespace bvxsg
