// The pointer and the keys as a person uses them, for window tests: every click and key is a
// press and a release sent apart through the toolkit's input simulator (the X server's test
// extension under X11), with the toolkit run between them, so that the program sees what a
// user's hand makes and goes through the toolkit's own handling.
#pragma once

#include "testsupport/WxTest.h"

#include <wx/uiaction.h>
#include <wx/window.h>

#include <string>

namespace bvxtest {

class Hand
{
public:
    // Moves the pointer onto the client point of window; settles for ms.
    void moveTo(wxWindow* window, const wxPoint& client, int ms = 80)
    {
        m_input.MouseMove(window->ClientToScreen(client));
        pumpToolkitFor(ms);
    }
    // Moves onto the point from a pixel beside it: a hover pick sees a motion that ends there.
    void hover(wxWindow* window, const wxPoint& client, int ms = 250)
    {
        moveTo(window, client + wxPoint(2, 1), 100);
        moveTo(window, client, ms);
    }
    void press(int button = wxMOUSE_BTN_LEFT)
    {
        m_input.MouseDown(button);
        pumpToolkitFor(80);
    }
    void release(int button = wxMOUSE_BTN_LEFT, int ms = 250)
    {
        m_input.MouseUp(button);
        pumpToolkitFor(ms);
    }
    // A click where the pointer is.
    void click(int button = wxMOUSE_BTN_LEFT, int ms = 250)
    {
        press(button);
        release(button, ms);
    }
    // A click on the client point of window.
    void click(wxWindow* window, const wxPoint& client, int button = wxMOUSE_BTN_LEFT, int ms = 250)
    {
        moveTo(window, client, 120);
        click(button, ms);
    }
    // A press at from, the pointer carried to `to` in steps, the release there; a modifier
    // key (WXK_CONTROL, WXK_SHIFT) held down from before the press until after the release.
    void drag(wxWindow* window, const wxPoint& from, const wxPoint& to, int steps = 10,
              int button = wxMOUSE_BTN_LEFT, int heldKey = 0)
    {
        moveTo(window, from, 120);
        if (heldKey) {
            m_input.KeyDown(heldKey);
            pumpToolkitFor(60);
        }
        press(button);
        for (int i = 1; i <= steps; ++i)
            moveTo(window, wxPoint(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps), 50);
        release(button, 300);
        if (heldKey) {
            m_input.KeyUp(heldKey);
            pumpToolkitFor(60);
        }
    }
    void key(int code, int modifiers = wxMOD_NONE)
    {
        m_input.KeyDown(code, modifiers);
        pumpToolkitFor(40);
        m_input.KeyUp(code, modifiers);
        pumpToolkitFor(80);
    }
    // A key pressed and released without running the toolkit in between nor after: for a
    // timer inside a loop of the toolkit's own (a pop-up menu), where pumping again would
    // re-enter that loop.
    void keyInLoop(int code)
    {
        m_input.KeyDown(code);
        m_input.KeyUp(code);
    }
    // Types text of printable ASCII characters, one key after the other.
    void type(const std::string& text)
    {
        for (char c : text) {
            if (c >= 'A' && c <= 'Z')
                key(c, wxMOD_SHIFT);
            else
                key(static_cast<unsigned char>(c));
        }
    }

private:
    wxUIActionSimulator m_input;
};

} // namespace bvxtest
