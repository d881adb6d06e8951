// The touch tool's view manipulator (order 792, before the gesture and camera manipulators):
// in brush mode a press, motion and release with the finger or the left button draw a stroke
// into the document's touch markup; in note mode a tap opens the note dialog at the tap point
// and files the new note under the current model view (or a new one when the camera moved).
// It is a touch manipulator: while a stroke is drawn the pan of the finger's drag is taken, so
// the view does not pan under it; a pinch and a two-finger tap pass on.
#pragma once

#include "NoteBuilder.h"

#include "rendermodel/IManipulator.h"
#include "rendermodel/Orders.h"

#include <memory>

namespace bvx {
class IDocument;
class IUpdater;
}

namespace bvxtouch {

class SCTouchMarkup;

class MarkupManipulator : public bvxgl::ITouchManipulator {
public:
    // Registers the note fonts in the document's resource table (else its scene table).
    MarkupManipulator(std::shared_ptr<bvx::IDocument> document, std::shared_ptr<bvx::IUpdater> updater,
                      std::shared_ptr<bvxgl::Cursor> cursors, std::shared_ptr<INoteDialog> dialog,
                      std::shared_ptr<ITextMeasurer> measurer);
    ~MarkupManipulator() override;

    bvxgl::FrameStatus mouseButtonDown(bvxgl::FrameStatus status, unsigned int keyFlags, bvxgl::MouseButton button,
                                       int x, int y) override;
    bvxgl::FrameStatus mouseButtonUp(bvxgl::FrameStatus status, unsigned int keyFlags, bvxgl::MouseButton button,
                                     int x, int y) override;
    bvxgl::FrameStatus mouseMotion(unsigned int keyFlags, int x, int y) override;
    bvxgl::FrameStatus mouseWheel(unsigned int, int) override { return bvxgl::NOT_CONSUMED; }
    bvxgl::FrameStatus keyDown(bvxgl::FrameStatus, unsigned int, unsigned int, unsigned int) override
    {
        return bvxgl::NOT_CONSUMED;
    }
    bvxgl::FrameStatus keyUp(bvxgl::FrameStatus, unsigned int, unsigned int, unsigned int) override
    {
        return bvxgl::NOT_CONSUMED;
    }
    bvxgl::FrameStatus OnGesturePan(bvxgl::FrameStatus status, int x0, int y0, int x1, int y1) override;
    bvxgl::FrameStatus OnGestureZoom(bvxgl::FrameStatus status, int, int, long) override { return status; }
    bvxgl::FrameStatus OnGestureTwoFingerTap(bvxgl::FrameStatus status, int, int) override { return status; }
    void init() override;
    short order() override { return bvxgl::order::kTouchMarkup; }
    bool setCursor() override { return false; }

    bool isActive() const;
    void setActive(bool active);
    // -1 without a touch markup table.
    int getMode() const;
    // Sets the tool and drops the pending points.
    void setMode(int mode);
    // Adds the model point under window point (x, y) to the pending points.
    bool addPoint(int x, int y);

    int noteFont() const { return m_noteFont; }
    int secondFont() const { return m_secondFont; }
    const std::shared_ptr<bvx::IDocument>& document() const { return m_document; }

private:
    std::shared_ptr<SCTouchMarkup> markup() const;
    bool drawing(const SCTouchMarkup& markup) const;
    bool finishStroke(SCTouchMarkup& markup, int x, int y);
    bvxgl::FrameStatus placeNote(int x, int y);
    void fileUnderView(int key);
    std::shared_ptr<bvx::IUpdater> updater() const;

    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<bvx::IUpdater> m_updater;
    std::shared_ptr<INoteDialog> m_dialog;
    std::shared_ptr<ITextMeasurer> m_measurer;
    short m_lastX = 0;
    short m_lastY = 0;
    bool m_moved = false;
    // Where the button went down, and whether the pointer went further from there than a
    // finger shakes in a tap: a note is placed by a tap, not by a drag.
    short m_downX = 0;
    short m_downY = 0;
    bool m_dragged = false;
    int m_noteFont = -1;
    int m_secondFont = -1;
};

} // namespace bvxtouch
