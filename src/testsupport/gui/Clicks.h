// Synthetic input for window tests: a mouse click at a point of a window, the dialog open with a
// caption, and the windows of one class below a window (depth first is not promised; breadth first, in child order).
#pragma once

#include "testsupport/gui/GuiPluginHost.h"

#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include <functional>
#include <utility>
#include <vector>

namespace bvxtest {

inline void clickAt(wxWindow* window, const wxPoint& clientPoint)
{
    wxUIActionSimulator mouse;
    mouse.MouseMove(window->ClientToScreen(clientPoint));
    GuiPluginHost::pump(5);
    mouse.MouseClick();
    GuiPluginHost::pump(15);
}

// The shown dialog captioned title, or null.
inline wxDialog* openDialog(const wxString& title)
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxDialog*>(w))
            if (d->IsShown() && d->GetTitle() == title)
                return d;
    return nullptr;
}

template <class T> std::vector<T*> windowsBelow(wxWindow* root)
{
    std::vector<T*> out;
    wxWindowList pending = root->GetChildren();
    while (!pending.empty()) {
        wxWindow* w = pending.front();
        pending.pop_front();
        if (auto* match = dynamic_cast<T*>(w))
            out.push_back(match);
        for (wxWindow* child : w->GetChildren())
            pending.push_back(child);
    }
    return out;
}

// Runs drive once find answers a dialog (polled every 100 ms, so also inside a modal loop the
// test started); done tells whether it ran.
class WhenDialogShown : public wxTimer
{
public:
    WhenDialogShown(std::function<wxDialog*()> find, std::function<void(wxDialog*)> drive)
        : m_find(std::move(find)), m_drive(std::move(drive))
    {
        Start(100);
    }
    void Notify() override
    {
        if (wxDialog* dialog = m_find()) {
            Stop();
            m_drive(dialog);
            done = true;
        }
    }
    bool done = false;

private:
    std::function<wxDialog*()> m_find;
    std::function<void(wxDialog*)> m_drive;
};

} // namespace bvxtest
