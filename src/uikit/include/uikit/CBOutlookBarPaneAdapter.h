#pragma once
// A page of the outlook bar that hosts one window of the program or of a GUI plug-in and keeps
// it filling the page. The notebook destroys the adapter, and with it the hosted window.
#include "uikit/uikit_export.h"

#include <wx/panel.h>

namespace bvxui {

class UIKIT_API CBOutlookBarPaneAdapter : public wxPanel
{
public:
    CBOutlookBarPaneAdapter();
    explicit CBOutlookBarPaneAdapter(wxWindow* parent);

    // Moves window into this page (reparenting it) and lets it fill the page; a null window
    // leaves the page empty.
    void SetWrappedWindow(wxWindow* window);
    wxWindow* GetWrappedWindow() const { return m_window; }

    // Icon index of the page's tab in the outlook bar's image lists (-1 none).
    int GetImageIndex() const { return m_image; }
    void SetImageIndex(int image) { m_image = image; }

private:
    wxWindow* m_window = nullptr;
    int m_image = -1;

    wxDECLARE_DYNAMIC_CLASS(CBOutlookBarPaneAdapter);
};

} // namespace bvxui
