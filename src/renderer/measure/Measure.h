// Base of the measure kinds. A measure object lives for one pointer event: the tool builds it on
// a fresh result, calls measure once and drops it. The base holds the services every kind uses
// and the steps they share: label placement and orientation, the model bounds, the label size,
// the pointer on the annotation plane, the leader end beside the label, preview and commit,
// and turning a committed result into a dimension annotation of the document.
#pragma once

#include "data/BBox.h"
#include "data/EntityType.h"
#include "data/PairT.h"
#include "data/Text.h"
#include "math/Tuple.h"
#include "renderer/renderer_export.h"

#include <memory>
#include <string>
#include <vector>

namespace bvx {
class IDocument;
class IUpdater;
} // namespace bvx

namespace bvxsg {
class Schema;
}

namespace bvxgl {

class Font;
class IRendererFactory;
class MeasureRT;
class SCMeasure;

// The zoom labels are sized with: the camera's zoom factor, counted as 1 above 1.
RENDERER_API float labelZoomFor(float zoomFactor);

class RENDERER_API Measure
{
public:
    typedef bvxmath::Tuple<float, 3> Vec3;
    typedef bvxmath::Tuple<float, 4> Plane;
    typedef bvxmath::Tuple<float, 16> Matrix;
    typedef bvxsg::PairT<bvxsg::EntityType, int> Entity;

    Measure(std::shared_ptr<IRendererFactory> factory, std::shared_ptr<bvx::IDocument> document,
            std::shared_ptr<bvx::IUpdater> updater, std::shared_ptr<Font> font);
    Measure(const Measure&);
    Measure& operator=(const Measure&);
    virtual ~Measure();

    // x, y: window position of the pointer (y from the top). preview: the pointer moves, only
    // the measurement in progress is rebuilt; otherwise the result is committed.
    virtual void measure(int x, int y, bool preview) = 0;

protected:
    // Records the committed result (already appended to the markup list) as a dimension
    // annotation of the document, linked to the picked face or edge and shown in a view.
    void addMarkup(const Entity& entity, bvxsg::Text label);
    // Rotation (columns: reading direction, up, normal) of a label in the plane of normal.
    Matrix getAnnoPlaneMatrix(const Vec3& direction, const Vec3& normal);
    bvxsg::BBox getRootBounds();
    // Replaces texts by one label at position; billboarded for text style 1 or save mode 1.
    void getText(const std::wstring& text, const Vec3& position, const Matrix& orientation,
                 const float& width, const float& height, std::vector<bvxsg::Text>& texts);
    // The same into the result's texts, noting the view's zoom the label is sized at.
    void getText(const std::wstring& text, const Vec3& position, const Matrix& orientation,
                 const float& width, const float& height, MeasureRT& result);

    std::shared_ptr<bvxsg::Schema> schema(short type) const;
    template <class T> std::shared_ptr<T> get(short type) const
    {
        return std::dynamic_pointer_cast<T>(schema(type));
    }

    // Sizes of one call. zoom is clamped to 1 above 1.001; rawZoom is the camera's own.
    struct Sizes
    {
        float rawZoom = 1.0f;
        float zoom = 1.0f;
        float radius = 0.0f;  // of the model's bounding sphere
        float label = 0.0f;   // radius / 25 x zoom
    };
    // with2D: a model without 3D extent takes 1/50 of the 2D drawing's size.
    Sizes sizes(bool with2D);
    // A label size that is never 0: with neither 3D bounds nor a 2D drawing, the world length
    // of 1/50 of the viewport height at `at`.
    float nonZeroLabel(float label, const Vec3& at);
    bool has2D() const;

    // The pointer's view ray meets the plane at hit; false when the ray runs parallel to it.
    bool pointerHit(int x, int y, const Plane& plane, Vec3& hit, Vec3* rayDirection = nullptr);
    // Width of the label in pixels, measured with the label font.
    int textPixels(const std::wstring& text) const;
    // The far-side rule: where a leader from anchor towards hit ends so that a label written
    // to the right of hit does not lie on it.
    // Text style 1 (labels facing the viewer) always ends at hit.
    Vec3 leaderEnd(const Vec3& anchor, const Vec3& hit, const std::wstring& text);
    // The same rule for a label of that width in pixels, whatever the text style.
    Vec3 farSideEnd(const Vec3& anchor, const Vec3& hit, int textPixels);

    // The leader from anchor towards hit (one strip, by the far-side rule) and the label at hit
    // sized from labelSize, then the result's nodes. Returns the leader's end.
    Vec3 leaderAndLabel(const std::shared_ptr<MeasureRT>& result, const Vec3& anchor, const Vec3& hit,
                        const std::wstring& label, const Matrix& orientation, float labelSize);

    // Temporary renderers of the measurement in progress: the result's lines, its mesh (when
    // withMesh) and its first text.
    void showPreview(const std::shared_ptr<MeasureRT>& result, bool withMesh);
    // Drops the lines, mesh and text of the measurement in progress (the point stays).
    void releasePreview();

    // The first selected entity, (0, 0) without one.
    Entity firstSelected() const;
    // Whether the entity is a stored result (its pick name is in the result or delta maps).
    bool isStored(const Entity& entity) const;
    // Save mode 0: appends the result to the stored results and counts the usage event.
    void storeResult(const std::shared_ptr<MeasureRT>& result, const wchar_t* event);
    // Save mode 1: when the entity is not a stored result (or the result comes from a section
    // profile), the result was made for markups and is not one yet, appends it to the markup
    // list and adds the annotation. True when it did.
    bool markupResult(const std::shared_ptr<MeasureRT>& result, const Entity& entity);
    // Solid arrow head from `from` with its tip at `to`, sized by the model.
    void arrowHead(const Vec3& from, const Vec3& to, const std::shared_ptr<MeasureRT>& result,
                   float scale);
    int saveMode() const;
    // The settings' number of decimals, 0 read as 1.
    int decimals() const;

    std::shared_ptr<IRendererFactory> m_rendererFactory;
    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<bvx::IUpdater> m_updater;
    std::shared_ptr<Font> m_font;
};

} // namespace bvxgl
