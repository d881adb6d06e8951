// Synthetic input for window tests: a mouse click at a point of a window, the dialog open with a
// caption, and the windows of one class below a window (depth first is not promised; breadth first, in child order).
#pragma once

#include "testsupport/gui/GuiPluginHost.h"

#include <wx/dialog.h>
#include <wx/uiaction.h>
#include <wx/window.h>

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

} // namespace bvxtest
