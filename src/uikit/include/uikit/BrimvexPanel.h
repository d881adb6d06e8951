#pragma once
// The ribbon panel that BrimvexCategory creates when no other panel class is asked for.
#include "uikit/uikit_export.h"

#include <wx/ribbon/panel.h>

namespace bvxui {

class UIKIT_API BrimvexPanel : public wxRibbonPanel
{
public:
    // For creation through the class information; Create() gives it its page, caption and icon.
    BrimvexPanel();
    BrimvexPanel(wxWindow* page, const wxString& caption, const wxBitmap& icon);

private:
    wxDECLARE_DYNAMIC_CLASS(BrimvexPanel);
};

} // namespace bvxui
