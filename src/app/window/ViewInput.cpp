#include "app/window/ViewInput.h"

#include "renderer/manip/CameraManipulator.h"
#include "rendermodel/IManipulator.h"
#include "rendermodel/InputCodes.h"
#include "rendermodel/SCRenderer.h"

#include <cstdint>

namespace bvxview {

using bvxgl::CONSUMED;
using bvxgl::FrameStatus;
using bvxgl::NOT_CONSUMED;

bool ViewInput::hasCanvas() const
{
    const auto renderer = m_target.renderer();
    return renderer && !renderer->canvases.empty();
}

void ViewInput::button(Button kind, unsigned int keyFlags, bvxgl::MouseButton which, int x, int y)
{
    if (gated())
        return;
    const auto renderer = m_target.renderer();
    if (!renderer)
        return;
    FrameStatus status = NOT_CONSUMED;
    // Copy: a manipulator may change the set while it handles the event.
    const auto manipulators = renderer->manipulators;
    for (const auto& m : manipulators) {
        switch (kind) {
        case Button::Down: status = m->mouseButtonDown(status, keyFlags, which, x, y); break;
        case Button::Up: status = m->mouseButtonUp(status, keyFlags, which, x, y); break;
        case Button::DoubleClick: status = m->mouseButtonDblClk(status, keyFlags, which, x, y); break;
        }
    }
    if (!renderer->canvases.empty()) {
        m_target.invalidateCanvases();
        m_target.repaintMainWindow();
    }
}

// Walks the manipulators until one answers handled (which invalidates the canvases); the
// last answer.
template <class Call>
FrameStatus ViewInput::untilHandled(Call call)
{
    FrameStatus status = NOT_CONSUMED;
    const auto renderer = m_target.renderer();
    if (!renderer)
        return status;
    const auto manipulators = renderer->manipulators;
    for (const auto& m : manipulators) {
        if (!call(*m, status))
            continue;
        if (status == CONSUMED) {
            if (hasCanvas())
                m_target.invalidateCanvases();
            break;
        }
    }
    return status;
}

void ViewInput::motion(unsigned int keyFlags, int x, int y)
{
    if (gated() || !m_target.renderer())
        return;
    const FrameStatus status = untilHandled([&](bvxgl::IManipulator& m, FrameStatus& s) {
        s = m.mouseMotion(keyFlags, x, y);
        return true;
    });
    if (status != NOT_CONSUMED)
        m_target.repaintView();
}

void ViewInput::wheel(unsigned int keyFlags, int delta, int x, int y)
{
    // The camera's zoom centre follows the pointer while no button is held: through the motion
    // it is given, which stops at the first tool that takes it.
    const auto renderer = m_target.renderer();
    if (renderer && x >= 0 && y >= 0 && (keyFlags & bvxgl::KEYFLAG_BUTTONS) == 0) {
        const auto manipulators = renderer->manipulators;
        for (const auto& m : manipulators)
            if (auto* camera = dynamic_cast<bvxgl::CameraManipulator*>(m.get()))
                if (camera->pressedButton() == -1)
                    camera->mouseMotion(keyFlags, x, y);
    }
    const FrameStatus status = untilHandled([&](bvxgl::IManipulator& m, FrameStatus& s) {
        s = m.mouseWheel(keyFlags, delta);
        return true;
    });
    if (status != NOT_CONSUMED)
        m_target.repaintView();
}

bool ViewInput::keyDown(unsigned int key, unsigned int repeat, unsigned int flags)
{
    return keys(true, key, repeat, flags);
}

void ViewInput::keyUp(unsigned int key, unsigned int repeat, unsigned int flags)
{
    if (gated())
        return;
    keys(false, key, repeat, flags);
}

bool ViewInput::keys(bool down, unsigned int key, unsigned int repeat, unsigned int flags)
{
    if (!m_target.renderer())
        return false;
    const FrameStatus status = untilHandled([&](bvxgl::IManipulator& m, FrameStatus& s) {
        s = down ? m.keyDown(s, key, repeat, flags) : m.keyUp(s, key, repeat, flags);
        return true;
    });
    if (hasCanvas()) {
        m_target.invalidateCanvases();
        m_target.repaintMainWindow();
    }
    return status == CONSUMED;
}

void ViewInput::gesture(Gesture kind, const GestureData& d)
{
    const FrameStatus status = untilHandled([&](bvxgl::IManipulator& m, FrameStatus& s) {
        auto* touch = dynamic_cast<bvxgl::ITouchManipulator*>(&m);
        if (!touch)
            return false;
        switch (kind) {
        case Gesture::Zoom: s = touch->OnGestureZoom(s, d.x, d.y, d.value); break;
        // The manipulator takes the finger's last and present positions.
        case Gesture::Pan: s = touch->OnGesturePan(s, d.x - d.dx, d.y - d.dy, d.x, d.y); break;
        case Gesture::TwoFingerTap: s = touch->OnGestureTwoFingerTap(s, d.x, d.y); break;
        }
        return true;
    });
    if (status != NOT_CONSUMED)
        m_target.repaintView();
}

bool ViewInput::setCursor()
{
    if (m_target.hasDocument() && m_target.busy()) {
        m_target.showWaitCursor();
        return true;
    }
    const auto renderer = m_target.renderer();
    if (!renderer)
        return false;
    const auto manipulators = renderer->manipulators;
    for (const auto& m : manipulators)
        if (m->setCursor())
            return true;
    return false;
}

int ViewInput::wheelDelta(int rotation)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(rotation & 0xFFFF));
}

} // namespace bvxview
