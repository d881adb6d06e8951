// Abstract base of the interactive markup tool (order 200): every input handler, the cursor
// and the four markup operations belong to the derived tool. It is a touch manipulator, so a
// tool placing markups with the finger takes the touch gestures before the touch navigation
// (799) does; by default the gestures pass on untouched.
#pragma once

#include "renderer/renderer_export.h"
#include "rendermodel/IManipulator.h"

#include <memory>

namespace bvx { class IApplication; }

namespace bvxgl {

class Cursor;

class RENDERER_API IMarkupManipulator : public ITouchManipulator {
public:
    explicit IMarkupManipulator(std::shared_ptr<Cursor> cursors);
    IMarkupManipulator(const IMarkupManipulator&);
    IMarkupManipulator& operator=(const IMarkupManipulator&);
    ~IMarkupManipulator() override;

    FrameStatus mouseButtonDown(FrameStatus status, unsigned int keyFlags, MouseButton button, int x,
                                int y) override = 0;
    FrameStatus mouseButtonUp(FrameStatus status, unsigned int keyFlags, MouseButton button, int x,
                              int y) override = 0;
    FrameStatus mouseMotion(unsigned int keyFlags, int x, int y) override = 0;
    FrameStatus mouseWheel(unsigned int keyFlags, int delta) override = 0;
    FrameStatus keyDown(FrameStatus status, unsigned int key, unsigned int repeat, unsigned int flags) override = 0;
    FrameStatus keyUp(FrameStatus status, unsigned int key, unsigned int repeat, unsigned int flags) override = 0;
    short order() override;
    bool setCursor() override = 0;
    FrameStatus mouseButtonDblClk(FrameStatus status, unsigned int keyFlags, MouseButton button, int x,
                                  int y) override = 0;

    // Selects what the tool creates.
    virtual void setMode(const int& mode) = 0;
    virtual int getMode() = 0;
    virtual void setApplication(const std::shared_ptr<bvx::IApplication>& application) = 0;
    virtual void setContext(std::shared_ptr<void> first, std::shared_ptr<void> second) = 0;

    // The status, unchanged.
    FrameStatus OnGesturePan(FrameStatus status, int x0, int y0, int x1, int y1) override;
    FrameStatus OnGestureZoom(FrameStatus status, int x, int y, long distance) override;
    FrameStatus OnGestureTwoFingerTap(FrameStatus status, int x, int y) override;
};

} // namespace bvxgl
