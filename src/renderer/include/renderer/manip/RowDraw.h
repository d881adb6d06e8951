// Drawing single runtime rows with the renderer list of their kind, for the overlay renderers
// that draw a part of the scene again (selection, highlight, caps, print edges).
#pragma once

#include "data/RuntimeRecords.h"
#include "renderer/renderer_export.h"
#include "rendermodel/IRenderer.h"
#include "rendermodel/SCRenderLists.h"
#include "rendertools/TransformRenderer.h"

#include <functional>
#include <memory>

namespace bvxsg {
class SCSceneRes;
}

namespace bvxgl {

class IRenderCallback;
class SCRenderer;

namespace manip {

// The rows' renderers: the strip table's list when there is a strip table, else the list
// table's list (with its callback). Empty when neither table exists.
struct RowRenderers
{
    const RendererList* list = nullptr;
    std::shared_ptr<IRenderCallback> callback;
    bool empty() const { return !list || list->empty(); }
};

enum class RowKindGL { Mesh, Polyline, Text };
RENDERER_API RowRenderers rowRenderers(const std::shared_ptr<SCStripRenderer>& strip,
                          const std::shared_ptr<SCListRenderer>& lists, RowKindGL kind);

// Draws one row under its matrix (when it has one), inside the callback's pre and post. A
// renderer index outside the list draws nothing.
RENDERER_API void drawRow(const RowRenderers& renderers, const bvxsg::RuntimeRow& row, unsigned char flags);

// The anchors of the screen-facing rows of a kind in the list form (the resource table's
// primitives or texts); null without a resource table.
RENDERER_API std::unique_ptr<bvxglutils::IParallelToScreenOrigin> rowOrigins(
    const std::shared_ptr<bvxsg::SCSceneRes>& res, RowKindGL kind);

// Draws the rows in drawing order whose drawn bit (0x02) is set, as the view draws them: each
// row's matrix, with its anchor, constant-size and screen-facing flags honoured
// (bvxglutils::TransformRenderer), inside the renderers' callback. Rows beyond their columns, or
// naming no renderer, draw nothing.
template <class Rows>
void drawDrawnRows(const Rows& rt, const RowRenderers& renderers, const std::shared_ptr<SCRenderer>& renderer,
                   const bvxglutils::IParallelToScreenOrigin* origins)
{
    const int rows = rt.rows.size();
    if (renderers.empty() || rt.rowFlags.size() < rows || rt.rowKeys1.size() < rows)
        return;
    const int count = static_cast<int>(renderers.list->size());
    bvxglutils::TransformRenderer transform(renderer, rt.rowFlags.begin(), rt.rows.begin(), rt.rowKeys1.begin(),
                                            origins, renderers.callback);
    for (const int key : rt.drawOrder) {
        if (key < 0 || key >= rows)
            continue;
        const int index = transform(key);
        if (index >= 0 && index < count && (*renderers.list)[static_cast<std::size_t>(index)])
            (*renderers.list)[static_cast<std::size_t>(index)]->render();
    }
}

// The user clip planes off while it lives; those that were on are on again afterwards. What
// is drawn over a section is drawn so: the triad, and the lines and texts of PMI.
class RENDERER_API ClipPlanesOff {
public:
    ClipPlanesOff();
    ~ClipPlanesOff();
    ClipPlanesOff(const ClipPlanesOff&) = delete;
    ClipPlanesOff& operator=(const ClipPlanesOff&) = delete;

private:
    bool m_enabled[3];
};

// A pass of line or text rows as the frame draws it: `pass` draws the rows whose drawn bit is
// set in `flags`. While a clip plane is on, the rows that draw PMI (a PMI key in `pmiKeys`)
// are left out of it and drawn by a second pass with the clip planes off, as the viewer draws
// its markups, so that a view's notes and dimensions are not cut by its own section. The drawn
// bits are as they were afterwards.
RENDERER_API void drawWithPmiUncut(bvxsg::Container<int, unsigned char>& flags,
                                   const bvxsg::Container<int, int>& pmiKeys,
                                   const std::function<void()>& pass);

// The render settings' highlight colour (orange without settings).
RENDERER_API bvxmath::Tuple<float, 4> highlightColour(const std::shared_ptr<SCRenderer>& renderer);

// Back faces culled while it lives; the culling switch, mode and front face as they were
// afterwards (texts are drawn this way).
class CullBackFaces
{
public:
    CullBackFaces();
    ~CullBackFaces();
    CullBackFaces(const CullBackFaces&) = delete;
    CullBackFaces& operator=(const CullBackFaces&) = delete;

private:
    bool m_enabled;
    int m_mode;
    int m_front;
};

} // namespace manip
} // namespace bvxgl
