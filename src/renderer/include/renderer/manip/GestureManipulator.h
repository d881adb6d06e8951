// Touch navigation: one finger rotates, the pan gesture pans, the pinch zooms and a
// two-finger tap returns to the home view. Mouse input passes through untouched.
#pragma once

#include "renderer/renderer_export.h"
#include "rendermodel/IManipulator.h"

#include "data/SCView.h"

#include <memory>

namespace bvx {
class IDocument;
class IFrame;
}

namespace bvxgl {

class Cursor;
class SCRenderer;
class ViewState;

class RENDERER_API GestureManipulator : public ITouchManipulator
{
public:
    // The cursor table is not kept: this manipulator never sets a cursor.
    GestureManipulator(std::shared_ptr<bvx::IFrame> frame, std::shared_ptr<ViewState> viewState,
                       std::shared_ptr<Cursor> cursors);
    GestureManipulator(const GestureManipulator&);
    GestureManipulator& operator=(const GestureManipulator&);
    // Stops a running animation.
    ~GestureManipulator() override;

    FrameStatus mouseButtonDown(FrameStatus status, unsigned int keyFlags, MouseButton button, int x,
                                int y) override;
    FrameStatus mouseButtonUp(FrameStatus status, unsigned int keyFlags, MouseButton button, int x,
                              int y) override;
    FrameStatus mouseMotion(unsigned int keyFlags, int x, int y) override;
    FrameStatus mouseWheel(unsigned int keyFlags, int delta) override;
    FrameStatus keyDown(FrameStatus status, unsigned int key, unsigned int repeat, unsigned int flags) override;
    FrameStatus keyUp(FrameStatus status, unsigned int key, unsigned int repeat, unsigned int flags) override;
    void init() override;
    short order() override;
    bool setCursor() override;
    FrameStatus OnGesturePan(FrameStatus status, int x0, int y0, int x1, int y1) override;
    FrameStatus OnGestureZoom(FrameStatus status, int x, int y, long distance) override;
    FrameStatus OnGestureTwoFingerTap(FrameStatus status, int x, int y) override;

    FrameStatus OnGesturePressAndTap(FrameStatus status, int x, int y, long distance);
    FrameStatus OnGestureRotate(FrameStatus status, int x, int y, double angle);
    void play(const bvxsg::SCView::ORIENTATION& orientation, int steps);
    void zoomfit();
    void home();

private:
    std::shared_ptr<SCRenderer> renderer() const;
    void changeView();

    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<bvx::IFrame> m_frame;
    std::shared_ptr<ViewState> m_viewState;
    int m_lastX, m_lastY;
    int m_pressX, m_pressY;
};

} // namespace bvxgl
