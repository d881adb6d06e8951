// Runtime records, the runtime table and the temporary-graphics table.
#include "data/RuntimeRecords.h"
#include "data/SCSceneRT.h"
#include "data/SCTempGraphics.h"

#include "data/PMIRecords.h"
#include "data/Polyline.h"
#include "data/SchemaIds.h"
#include "data/internal/Growth.h"

namespace bvxsg {

using internal::growBits;
using internal::growLists;
using internal::lastKeyOf;

// ---- records -------------------------------------------------------------------------------

void PrimitiveRowsRT::clear()
{
    rows.clear();
    rowKeys1.clear();
    rowKeys2.clear();
    rowKeys3.clear();
    rowKeys4.clear();
    nodeRows.clear();
    rowKeys5.clear();
    rowFlags.clear();
    drawOrder.clear();
    rtFlag = false;
}

void PrimitiveRowsRT::reserve(int n)
{
    rows.reserve(n);
    rowKeys1.reserve(n);
    rowKeys2.reserve(n);
    rowKeys3.reserve(n);
    rowKeys4.reserve(n);
    rowKeys5.reserve(n);
    rowFlags.reserve(n);
    drawOrder.reserve(n);
}

void LabelRowsRT::clear()
{
    rows.clear();
    rowKeys1.clear();
    rowKeys2.clear();
    rowKeys3.clear();
    nodeRows.clear();
    rowKeys4.clear();
    rowFlags.clear();
    drawOrder.clear();
}

void LabelRowsRT::reserve(int n)
{
    rows.reserve(n);
    rowKeys1.reserve(n);
    rowKeys2.reserve(n);
    rowKeys3.reserve(n);
    nodeRows.reserve(n);
    rowKeys4.reserve(n);
    rowFlags.reserve(n);
    drawOrder.reserve(n);
}

void TextRT::clear()
{
    LabelRowsRT::clear();
    rtFlag = false;
}

void VisibilityRT::clear()
{
    for (std::vector<bool>* bits : {&nodeVisible, &pmiVisible, &faceVisible, &edgeVisible,
                                    &vertexVisible, &curveVisible, &surfaceVisible, &meshVisible})
        bits->clear();
    filter1.clear();
    filter2.clear();
    filter3.clear();
    filter4.clear();
}

void SelectionRT::clear()
{
    for (Container<int, int>* list : {&meshRows, &polylineRows, &pointRows, &textRows, &nodes,
                                      &pmis, &faces, &edges, &list9, &curves, &surfaces})
        list->clear();
}

void AppearanceRT::clear()
{
    materials.clear();
    textures.clear();
    thirdKeys.clear();
    transparent.clear();
}

// ---- SCSceneRT -----------------------------------------------------------------------------

SCSceneRT::SCSceneRT() : Schema(SID_SCENE_RT) {}
SCSceneRT::SCSceneRT(const SCSceneRT&) = default;
SCSceneRT& SCSceneRT::operator=(const SCSceneRT&) = default;
SCSceneRT::~SCSceneRT() = default;

short SCSceneRT::type() const
{
    return typeId();
}

void SCSceneRT::resize(std::shared_ptr<SchemaResizer> resizer)
{
    SchemaResizer* r = resizer.get();

    int k = lastKeyOf(r, ET_NODE);
    if (k >= 0) {
        growBits(k, true, visibility.nodeVisible);
        nodeSize.resizeToFitKey(k, 0.0f);
        growLists(k, {&polyline.nodeRows, &mesh.nodeRows, &vertex.nodeRows, &text.nodeRows});
    }

    k = lastKeyOf(r, ET_FACE);
    if (k >= 0) {
        growBits(k, true, visibility.faceVisible);
    } else {
        // Only a document without faces shows its meshes one by one.
        growBits(lastKeyOf(r, ET_MESH), true, visibility.meshVisible);
    }

    growBits(lastKeyOf(r, ET_EDGE), false, visibility.edgeVisible);
    growBits(lastKeyOf(r, ET_SURFACE), true, visibility.surfaceVisible);
    growBits(lastKeyOf(r, ET_CURVE), true, visibility.curveVisible);
    growBits(lastKeyOf(r, ET_TOPO_VERTEX), true, visibility.vertexVisible);
    growBits(lastKeyOf(r, ET_PMI), false, visibility.pmiVisible);

    resizer.reset();
}

void SCSceneRT::cleanup()
{
    visibility.clear();
    transparentAppearances.clear();
    opaqueAppearances.clear();
    nodeSize.clear();
    meshRows.clear();
    appearance.clear();
    selection.clear();
}

// ---- SCTempGraphics ------------------------------------------------------------------------

SCTempGraphics::SCTempGraphics() : Schema(SID_TEMP_GRAPHICS) {}
SCTempGraphics::SCTempGraphics(const SCTempGraphics&) = default;
SCTempGraphics& SCTempGraphics::operator=(const SCTempGraphics&) = default;
SCTempGraphics::~SCTempGraphics() = default;

short SCTempGraphics::type() const
{
    return typeId();
}

void SCTempGraphics::cleanup()
{
    texts.clear();
    leaders.clear();
    polylines1.clear();
    polylines2.clear();
    measures.clear();
    points.clear();
}

} // namespace bvxsg
