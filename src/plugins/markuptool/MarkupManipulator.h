// The view input handler of the markup tool. In a markup mode it highlights the entity under
// the pointer (snapping edges to their ends, middles and centres), previews the annotation
// plane, collects the picks of a note with a leader and hands over to the note builder on the
// final click. Idle (mode -1), it moves a stored markup either by a drag with the left button
// held from its label, or by a click on the label (which selects it), moves that carry it and a
// click that drops it; Escape puts it back, Delete deletes it and a double click edits a note.
//
// Modes: -1 none, 0 note, 1 note with a leader, 3 dimension (the measuring tool makes it); 2,
// 4, 5 and 8 (balloon, datum feature, datum target, feature control frame): a click on the
// entity the annotation refers to (a face for a datum feature), a click where it goes (a leader
// runs to the picked point; the datum symbol stands there), then its dialog; 6 and 7 (circle,
// rectangle): a press at the centre or a corner, a drag, the release. These modes stay on for
// the next annotation until Escape or another command ends them; the status bar tells the next
// step. A stored annotation is dragged and deleted as a note is; a double click opens a GD&T
// annotation's dialog again, or lets a sketch's size follow the pointer until a click.
#pragma once

#include "Annotations.h"
#include "MarkupFields.h"
#include "MarkupManager.h"
#include "NotePrompts.h"

#include "renderer/manip/IMarkupManipulator.h"
#include "rendermodel/Orders.h"

#include <memory>

namespace bvx {
class IUpdater;
}
namespace bvxsgutils {
class MeshPickVisibility;
class PolylinePickVisibility;
class TextPickVisibility;
}
namespace bvxglutils {
class SmartHighlightFilter;
}
namespace bvxgl {
class FilterResult;
class Font;
class IRendererFactory;
class SmartMeasureManipulator;
class TempGraphicsRenderer;
}

namespace bvxmarkup {

class MarkupRenderer;

class MarkupManipulator : public bvxgl::IMarkupManipulator
{
public:
    // cursors: the note cursor under id 0, the leader cursor under id 1 (either may be
    // missing). dialog: the note dialog the builders and the editor ask.
    MarkupManipulator(std::shared_ptr<bvx::IDocument> document, std::shared_ptr<bvxgl::Cursor> cursors,
                      std::shared_ptr<bvx::IUpdater> updater, std::shared_ptr<INoteDialog> dialog);
    ~MarkupManipulator() override;

    bvxgl::FrameStatus mouseButtonDown(bvxgl::FrameStatus status, unsigned int keyFlags, bvxgl::MouseButton button,
                                       int x, int y) override;
    bvxgl::FrameStatus mouseButtonUp(bvxgl::FrameStatus status, unsigned int keyFlags, bvxgl::MouseButton button,
                                     int x, int y) override;
    bvxgl::FrameStatus mouseMotion(unsigned int keyFlags, int x, int y) override;
    // Zooming changes the marker size: worked out again.
    bvxgl::FrameStatus mouseWheel(unsigned int, int) override
    {
        m_size = -1.0f;
        return bvxgl::NOT_CONSUMED;
    }
    bvxgl::FrameStatus keyDown(bvxgl::FrameStatus status, unsigned int key, unsigned int repeat,
                               unsigned int flags) override;
    bvxgl::FrameStatus keyUp(bvxgl::FrameStatus, unsigned int, unsigned int, unsigned int) override
    {
        return bvxgl::NOT_CONSUMED;
    }
    void init() override;
    short order() override { return bvxgl::order::kMarkupPlace; }
    bool setCursor() override;
    bvxgl::FrameStatus mouseButtonDblClk(bvxgl::FrameStatus status, unsigned int keyFlags, bvxgl::MouseButton button,
                                         int x, int y) override;
    // While a GD&T or sketch mode is on, the pan a finger's drag makes is taken (CONSUMED), as
    // are the finger's presses: the view neither pans nor turns under the finger.
    bvxgl::FrameStatus OnGesturePan(bvxgl::FrameStatus status, int x0, int y0, int x1, int y1) override;
    void setMode(const int& mode) override;
    int getMode() override { return m_mode; }
    void setApplication(const std::shared_ptr<bvx::IApplication>& application) override { m_application = application; }
    void setContext(std::shared_ptr<void>, std::shared_ptr<void>) override {}

    void setFilter(const unsigned short& filter);
    void setUpdater(const std::shared_ptr<bvx::IUpdater>& updater) { m_updater = updater; }
    // The datum and tolerance dialogs the annotations ask (none: they answer Cancel).
    void setGdtDialogs(std::shared_ptr<IGdtDialogs> dialogs) { m_gdtDialogs = std::move(dialogs); }
    // What a stored annotation answered (null for other markups).
    const EntityContent* annotationContent(const MarkupPtr& record) const { return m_contents.find(record); }

    unsigned short pickFlags() const;
    const std::shared_ptr<MarkupRenderer>& markupRenderer() const { return m_markupRenderer; }
    const std::shared_ptr<bvxgl::Font>& labelFont() const { return m_labelFont; }
    MarkupManager& markupManager() { return m_markupManager; }

private:
    // A GD&T or sketch mode is on: a finger's press and drag belong to this tool.
    bool takesFinger() const;
    bool getFilteredEntity(const bvxgl::FilterResult& result, Pick& out) const;
    void hoverPick(int x, int y, unsigned int keyFlags, bvxgl::FrameStatus& result);
    void previewPlane(int x, int y);
    void resetPicks();
    void createNote(int x, int y);
    void createMarkup(int x, int y, bool preview);
    void moveMarkup(int x, int y, const Pick& pick, bool preview);
    void editNote(int x, int y);
    // The GD&T modes: the pick (true when one was taken), the leader's preview to the
    // pointer, and the annotation placed at the pointer.
    bool pickAnnotationEntity(int x, int y);
    void previewLeader(int x, int y);
    void placeAnnotation(int x, int y);
    // The sketch modes: the press, the preview while the button is held, the release.
    void startSketch(int x, int y);
    void finishSketch(int x, int y);
    std::shared_ptr<bvxsg::Polyline> sketchShape(int kind, int x, int y) const;
    // A stored sketch re-shaped through the pointer after a double click, until a click (or
    // Escape, which puts it back).
    void reshapeSketch(int x, int y);
    // A stored annotation laid out again, or a sketch moved, with the pointer at (x, y).
    void moveAnnotation(int x, int y, const MarkupPtr& record, bool preview);
    void editAnnotationAt(int x, int y, const MarkupPtr& record);
    AnnotationContext annotationContext();
    // The point where the pointer's ray meets the plane.
    bool pointerOnPlane(int x, int y, const Plane& plane, Vec3& q) const;
    void dialogPlace(int x, int y, DialogPoint& point, DialogLimits& limits) const;
    // The mode's next step in the status bar (cleared when no annotation mode is on).
    void showPrompt();
    // The shown stored markup whose label or lines lie under (x, y).
    bool storedMarkupAt(unsigned int keyFlags, int x, int y, Pick& out);
    // A left-button motion after a press on a stored markup's label: CONSUMED, so the view
    // does not turn; past a few pixels the markup follows the pointer.
    bvxgl::FrameStatus dragMarkup(int x, int y);
    // Ends a drag: the markup re-shaped for good at (x, y) and no longer selected.
    void dropDragged(int x, int y);
    // Re-layout of a dragged dimension or point label.
    void updateP2P(int x, int y, const MarkupPtr& markup, bool preview);
    void updateSingleEntity(int x, int y, const MarkupPtr& markup, bool preview);
    void abortRelayout();
    struct BuilderContext context();
    // The marker size, worked out once per drag or placement.
    float markerSize();
    void buildNote(const MarkupPtr& markup, const Vec3& anchor, int mode, int x, int y, bool preview, bool leader);

    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<bvxgl::IRendererFactory> m_rendererFactory;
    std::shared_ptr<bvxglutils::SmartHighlightFilter> m_highlightFilter;
    std::shared_ptr<bvxgl::Font> m_labelFont;
    std::shared_ptr<MarkupRenderer> m_markupRenderer;
    std::shared_ptr<bvxsgutils::PolylinePickVisibility> m_polylinePick;
    std::shared_ptr<bvxsgutils::TextPickVisibility> m_textPick;
    std::shared_ptr<bvxsgutils::MeshPickVisibility> m_meshPick;
    std::shared_ptr<bvxgl::SmartMeasureManipulator> m_snapper;  // the edge and profile snap rules
    Vec3 m_anchorPoint;
    bool m_movedSinceUp = false;
    // A press of the left button on a stored markup: the markup, where, and whether the
    // pointer has since gone far enough to drag it.
    Pick m_pressedOn;
    bool m_pressedOnMarkup = false;
    bool m_dragging = false;
    int m_pressX = 0, m_pressY = 0;
    std::shared_ptr<bvxglutils::SmartHighlightFilter> m_labelFilter;
    unsigned short m_entityFilter = 0;
    int m_mode = -1;
    std::shared_ptr<bvx::IApplication> m_application;
    std::shared_ptr<bvx::IUpdater> m_updater;
    std::shared_ptr<bvxgl::TempGraphicsRenderer> m_tempRenderer;
    MarkupManager m_markupManager;
    std::shared_ptr<INoteDialog> m_dialog;
    std::shared_ptr<IGdtDialogs> m_gdtDialogs;
    AnnotationContents m_contents;
    // A sketch being drawn: its first point and plane.
    bool m_sketching = false;
    Vec3 m_sketchStart;
    Plane m_sketchPlane;
    // A stored sketch being moved: its copy when the move began and where the pointer was.
    std::shared_ptr<bvxgl::MeasureRT> m_carried;
    MarkupPtr m_reshaped;
    // The release of a double click that edited a markup is this tool's: the selection after
    // it would take the markup up again, to be carried by the pointer.
    bool m_swallowRelease = false;
    Vec3 m_grab;
    bool m_prompted = false;
    float m_size = -1.0f;
};

// Whether the mode is one of the GD&T annotations' (2, 4, 5, 8) or the sketches' (6, 7).
bool isAnnotationMode(int mode);
bool isSketchMode(int mode);

// The highlight pick flags of a snapping filter: bit 1 gives 28, bits 2 or 4 give 26, bit 8
// gives 25, or-ed together.
unsigned short pickFlagsOf(unsigned short filter);

} // namespace bvxmarkup
