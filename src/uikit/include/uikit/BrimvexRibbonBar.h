#pragma once
// The program's ribbon bar: while it is being built (held), asking it or its categories to be laid
// out again does nothing, so that a ribbon that gets its panels and buttons one by one is laid out
// once, by whoever holds it, when it is whole (each layout of the whole ribbon measures every
// panel's texts).
#include "uikit/uikit_export.h"

#include <wx/ribbon/bar.h>

namespace bvxui {

class UIKIT_API BrimvexRibbonBar : public wxRibbonBar {
public:
    BrimvexRibbonBar(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);

    // Lays the ribbon out; nothing while it is held.
    bool Realize() override;
    // Whether the ribbon of a window (the bar itself or one of its pages) is held.
    static bool isHeld(const wxWindow* barOrPage);

    // Holds the ribbon for its lifetime (holds nest); the holder lays the ribbon out afterwards.
    class UIKIT_API Hold {
    public:
        explicit Hold(wxRibbonBar* bar);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        BrimvexRibbonBar* m_bar;
    };

private:
    int m_holds = 0;
};

} // namespace bvxui
