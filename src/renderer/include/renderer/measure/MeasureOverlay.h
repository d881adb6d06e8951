// Drawing steps shared by the measurement overlays: the label matrix that faces the viewer,
// the leaf renderers of the results kept while the results stay as they are, and the runtime
// rows of faces and edges drawn through the scene's own renderers.
#pragma once

#include "data/SchemaIds.h"
#include "data/Text.h"
#include "math/Tuple.h"
#include "renderer/renderer_export.h"

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace bvxsg {
class Mesh;
class Polyline;
class SCSceneRT;
class Text;
} // namespace bvxsg

namespace bvxgl {

class Font;
class IRenderer;
class IRendererFactory;
class MeasureRT;
class SCClipping;
class SCListRenderer;
class SCRenderer;
class SCStripRenderer;

namespace overlay {

typedef bvxmath::Tuple<float, 16> Matrix;

// The rotation that turns a label towards the viewer; the identity without a camera.
RENDERER_API Matrix billboard(const SCRenderer& renderer);

// The polyline's renderer, made and drawn at once; a missing or empty polyline draws nothing.
RENDERER_API void drawPolyline(IRendererFactory& factory, const std::shared_ptr<bvxsg::Polyline>& polyline);

// Marker dots in the current colour: smooth points of 8 pixels, all in one draw call, as that
// many vertex renderers draw them one by one. Points are drawn each on their own, so the dots
// of many results drawn together look the same as drawn result by result in one colour.
// Leaves point smoothing off and the point size at 8.
RENDERER_API void drawDots(const std::vector<bvxmath::Tuple<float, 3>>& points);

// The label as drawn at the view's label zoom (labelZoomFor): scaled about its anchor from the
// zoom it was sized at, so that it keeps its size on the screen; as it is when either is unknown.
RENDERER_API bvxsg::Text labelForView(const bvxsg::Text& label, float sizedAt, float viewZoom);

// The leaf renderers of the results an overlay draws, kept while a result's parts stay as they
// are: a stored result is otherwise rebuilt (buffer objects and all) on every frame and every
// pick pass. A part is rebuilt when its content changes (its lines or fills edited in place or
// replaced, its label's text, size or placement changed, the camera turned a facing label);
// entries of results that are gone are dropped. The renderers belong to the GL context (or
// share group) that drew them first. Marker dots need no renderer of their own (drawDots).
class RENDERER_API LeafCache
{
public:
    enum Part : unsigned { LINES = 1, FILLS = 2, LABEL = 4, ALL = 7 };

    struct Leaves
    {
        std::shared_ptr<IRenderer> lines;
        std::shared_ptr<IRenderer> fills;
        std::shared_ptr<IRenderer> label;
    };

    LeafCache();
    ~LeafCache();
    LeafCache(const LeafCache&) = delete;
    LeafCache& operator=(const LeafCache&) = delete;

    // The renderers of the asked parts of the result, up to date; the label (its first text)
    // placed as drawLabel places it.
    const Leaves& get(IRendererFactory& factory, const SCRenderer& renderer, const std::shared_ptr<Font>& font,
                      const std::shared_ptr<MeasureRT>& result, const Matrix& facing, bool faceViewer,
                      unsigned parts);
    // Draws the asked parts: lines, fills, label in that order.
    void draw(IRendererFactory& factory, const SCRenderer& renderer, const std::shared_ptr<Font>& font,
              const std::shared_ptr<MeasureRT>& result, const Matrix& facing, bool faceViewer, unsigned parts);
    // Draws the given texts of the result (already placed), one renderer per text, each kept
    // while its text stays as it is.
    void drawTexts(IRendererFactory& factory, const SCRenderer& renderer, const std::shared_ptr<Font>& font,
                   const std::shared_ptr<MeasureRT>& result, const std::vector<bvxsg::Text>& texts);
    // Drops the entries of results no longer held by anyone.
    void prune();

private:
    struct Entry;
    std::unordered_map<const MeasureRT*, std::unique_ptr<Entry>> m_entries;
};

// The scene's own renderers of the runtime rows, as the frame draws them.
struct RENDERER_API SceneRows
{
    std::shared_ptr<bvxsg::SCSceneRT> rt;
    std::shared_ptr<SCStripRenderer> strip;
    std::shared_ptr<SCListRenderer> list;

    // Row `key` of the face rows (mesh) or edge rows (polyline), drawn under its world matrix
    // with the strip renderers when there are any, else the list renderers and their callback.
    // A key outside the rows, or a renderer index outside the list, draws nothing.
    void drawFace(int key) const;
    void drawEdge(int key) const;
};

// A segment of the section profile (key: its pick name) drawn unclipped by its own plane; a
// name outside the profile draws nothing. Leaves every clip plane enabled again.
RENDERER_API void drawProfileSegment(const std::shared_ptr<SCClipping>& clipping, int key);

} // namespace overlay
} // namespace bvxgl
