// Input handler of a view. The view calls the manipulators of the renderer schema lowest
// order() first; each receives the status returned by the one before.
#pragma once

#include "rendermodel/InputCodes.h"
#include "rendermodel/RenderTypes.h"
#include "rendermodel/rendermodel_export.h"

#include <memory>

namespace bvxgl {

class Cursor;

class RENDERMODEL_API IManipulator
{
public:
    // cursors: the cursor table shared by all manipulators of one view (may be empty).
    explicit IManipulator(std::shared_ptr<Cursor> cursors);
    // Shares the cursor table and copies the pressed button.
    IManipulator(const IManipulator&);
    IManipulator& operator=(const IManipulator&);
    virtual ~IManipulator();

    // Default: the pressed button becomes -1 when status is CONSUMED, else button; status is
    // returned unchanged. Derived handlers call this first and treat CONSUMED as "taken".
    virtual FrameStatus mouseButtonDown(FrameStatus status, unsigned int keyFlags,
                                        MouseButton button, int x, int y);
    // Default: as mouseButtonDown.
    virtual FrameStatus mouseButtonUp(FrameStatus status, unsigned int keyFlags,
                                      MouseButton button, int x, int y);
    // Default: NOT_CONSUMED when no button is recorded or a button bit of keyFlags is set;
    // otherwise (the button was released without an up event reaching us) forgets the button
    // and returns CONSUMED.
    virtual FrameStatus mouseMotion(unsigned int keyFlags, int x, int y);
    virtual FrameStatus mouseWheel(unsigned int keyFlags, int delta) = 0;
    virtual FrameStatus keyDown(FrameStatus status, unsigned int key, unsigned int repeat,
                                unsigned int flags) = 0;
    virtual FrameStatus keyUp(FrameStatus status, unsigned int key, unsigned int repeat,
                              unsigned int flags) = 0;
    // Default: pressed button := -1.
    virtual void init();
    virtual short order() = 0;
    virtual bool setCursor() = 0;
    // Default: as mouseButtonDown.
    virtual FrameStatus mouseButtonDblClk(FrameStatus status, unsigned int keyFlags,
                                          MouseButton button, int x, int y);

    // The recorded button: -1 for none, else a MouseButton value.
    int pressedButton() const { return m_pressed; }
    const std::shared_ptr<Cursor>& cursors() const { return m_cursors; }

protected:
    void setPressedButton(int button) { m_pressed = button; }

private:
    FrameStatus recordButton(FrameStatus status, MouseButton button);

    int m_pressed;
    std::shared_ptr<Cursor> m_cursors;
};

// A manipulator that also handles touch gestures.
class RENDERMODEL_API ITouchManipulator : public IManipulator
{
public:
    explicit ITouchManipulator(std::shared_ptr<Cursor> cursors);
    ITouchManipulator(const ITouchManipulator&);
    ITouchManipulator& operator=(const ITouchManipulator&);
    ~ITouchManipulator() override;

    // Default: pressed button := -1.
    void init() override;
    // The finger moved from (x0, y0) to (x1, y1).
    virtual FrameStatus OnGesturePan(FrameStatus status, int x0, int y0, int x1, int y1) = 0;
    virtual FrameStatus OnGestureZoom(FrameStatus status, int x, int y, long distance) = 0;
    virtual FrameStatus OnGestureTwoFingerTap(FrameStatus status, int x, int y) = 0;
};

} // namespace bvxgl
