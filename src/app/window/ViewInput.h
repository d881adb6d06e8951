// Input dispatch of the 3D view: every mouse, wheel, key and gesture event walks the
// manipulators of the document's renderer table, lowest order first.
//
//   buttons, double click: the status is passed from one manipulator to the next, the walk
//                          never stops early; gated
//   motion:                no status in; the first that answers handled ends the walk; gated
//   wheel:                 as motion, not gated
//   key down / key up:     status passed along, the first handled ends the walk; only key up
//                          is gated
//   gestures:              touch manipulators only, status passed along, first handled ends
//   cursor:                a busy document shows the wait cursor, else the first manipulator
//                          that sets one wins
// Gated: nothing happens without a document or while a load or a save runs.
#pragma once

#include "rendermodel/InputCodes.h"
#include "rendermodel/RenderTypes.h"

#include <memory>

namespace bvxgl {
class SCRenderer;
}

namespace bvxview {

// What the dispatch needs of its view (the toolkit view implements it; tests record it).
class IInputTarget
{
public:
    virtual ~IInputTarget() = default;
    // The document's renderer table, empty when there is none.
    virtual std::shared_ptr<bvxgl::SCRenderer> renderer() const = 0;
    virtual bool hasDocument() const = 0;
    // A load or a save runs.
    virtual bool busy() const = 0;
    // Marks the document's canvases for a new frame (only when there is a canvas).
    virtual void invalidateCanvases() = 0;
    virtual void repaintView() = 0;
    virtual void repaintMainWindow() = 0;
    virtual void showWaitCursor() = 0;
};

enum class Gesture { Zoom, Pan, TwoFingerTap };

struct GestureData
{
    int x = 0;
    int y = 0;
    int dx = 0;        // pan: the move since the last pan event
    int dy = 0;
    long value = 0;    // zoom distance
};

class ViewInput
{
public:
    explicit ViewInput(IInputTarget& target) : m_target(target) {}

    enum class Button { Down, Up, DoubleClick };
    void button(Button kind, unsigned int keyFlags, bvxgl::MouseButton button, int x, int y);
    void motion(unsigned int keyFlags, int x, int y);
    // The wheel at window pixel (x, y) (none: -1): the camera zooms about the pointer even
    // where a tool took the motion that brought it there (a measuring tool's hover).
    void wheel(unsigned int keyFlags, int delta, int x = -1, int y = -1);
    // True when a manipulator consumed the key (the window then keeps it from the toolkit's
    // own use, such as moving the focus with the arrow keys).
    bool keyDown(unsigned int key, unsigned int repeat, unsigned int flags);
    void keyUp(unsigned int key, unsigned int repeat, unsigned int flags);
    // Rotate and press-and-tap are taken and do nothing: they never reach this call.
    void gesture(Gesture kind, const GestureData& data);
    // True when the cursor was chosen here (the toolkit's default cursor otherwise).
    bool setCursor();

    // The wheel delta as the protocol carries it: a signed 16-bit value.
    static int wheelDelta(int rotation);

private:
    bool gated() const { return !m_target.hasDocument() || m_target.busy(); }
    bool hasCanvas() const;
    bool keys(bool down, unsigned int key, unsigned int repeat, unsigned int flags);
    template <class Call>
    bvxgl::FrameStatus untilHandled(Call call);

    IInputTarget& m_target;
};

} // namespace bvxview
