#pragma once
// The outlook bar: a notebook of pages (CBOutlookBarPaneAdapter) kept in one AUI pane, with a
// tab image list and a toolbar image list cut from PNG strips. GUI plug-ins append the icons
// of their own pages to the lists the program has set. While the bar is being built (held), its
// tab row is measured once, when the hold ends, instead of after every page and icon added
// (each measure takes the text extent of every tab).
#include "uikit/IconStrip.h"
#include "uikit/uikit_export.h"

#include <wx/aui/auibook.h>

#include <cstdint>
#include <vector>

namespace bvxui {

class CBOutlookBarPaneAdapter;

class UIKIT_API CBOutlookTabCtrl : public wxAuiNotebook
{
public:
    CBOutlookTabCtrl();
    CBOutlookTabCtrl(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~CBOutlookTabCtrl() override;

    // The pane of the frame's AUI manager that holds the bar: docked left, 250 pixels wide.
    static wxAuiPaneInfo PaneInfo(const wxString& name, const wxString& caption);

    // The toolbar image list is kept only in the bar's 2003 mode (off at first).
    void SetMode2003(bool on) { m_mode2003 = on; }
    bool IsMode2003() const { return m_mode2003; }

    // Replace the tab (toolbar) image list by the icons of a PNG strip of iconWidth pixels,
    // transparent a 0x00BBGGRR colour or IconStrip::kNoTransparent. False, and the old list
    // kept, when the file does not load; SetToolbarPngImageList is false outside 2003 mode.
    bool SetPngImageList(const wxString& pngFile, int iconWidth, std::uint32_t transparent);
    bool SetToolbarPngImageList(const wxString& pngFile, int iconWidth, std::uint32_t transparent);

    // Append every icon of source. False, and nothing added, unless the list has been set and
    // iconWidth equals its icon width (and that of source).
    bool AddImageList(const IconStrip& source, int iconWidth);
    bool AddToolbarImageList(const IconStrip& source, int iconWidth);

    // Append the icons of two PNG files (magenta transparent) to the tab and toolbar lists;
    // the index of the last tab icon (-1 when the tab list is empty).
    int addCustomIcons(const wxString& tabPng, const wxString& toolbarPng);

    int GetImageListCount() const { return m_tabImages.count(); }
    int GetToolbarImageListCount() const { return m_toolbarImages.count(); }
    const IconStrip& GetTabImages() const { return m_tabImages; }
    const IconStrip& GetToolbarImages() const { return m_toolbarImages; }

    // The tab that was active before the current one (-1 none).
    int GetLastActiveTab() const { return m_lastActive; }

    // Adds window as a new page with label and the icon image of the lists (an index outside
    // them shows no icon). Null for a null window.
    CBOutlookBarPaneAdapter* AddTab(wxWindow* window, const wxString& label, int image);
    // The same as a page at `index` (the page count at most), the pages from there on moving up.
    CBOutlookBarPaneAdapter* InsertTab(size_t index, wxWindow* window, const wxString& label, int image);
    // Takes a page out of the tabs without destroying it (its label and icon are kept), or
    // puts a hidden page back at the end; activate makes a shown page the active one. A page
    // that is neither a tab nor hidden is left alone.
    void HideTab(wxWindow* page);
    void ShowTab(wxWindow* page, bool activate);
    bool IsTabHidden(const wxWindow* page) const;

    // The hosted window of a page; null outside the pages.
    wxWindow* GetTabWindow(int index) const;
    CBOutlookBarPaneAdapter* GetTabAdapter(int index) const;

    // Holds the bar's tab row for its lifetime (holds nest): its height is measured when the
    // last hold ends, if a page or an icon asked for it meanwhile.
    class UIKIT_API Hold {
    public:
        explicit Hold(CBOutlookTabCtrl* tabs);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        CBOutlookTabCtrl* m_tabs;
    };

protected:
    bool UpdateTabCtrlHeight() override;

private:
    void onPageChanging(wxAuiNotebookEvent& event);
    wxBitmap tabBitmap(int image) const;
    void refreshTabBitmaps();
    bool addTo(IconStrip& list, const IconStrip& source, int iconWidth);

    IconStrip m_tabImages;
    IconStrip m_toolbarImages;
    struct HiddenTab
    {
        wxWindow* page;
        wxString label;
    };
    std::vector<HiddenTab> m_hidden;
    bool m_mode2003 = false;
    int m_lastActive = -1;
    int m_holds = 0;
    bool m_heightAsked = false; // while held

    wxDECLARE_DYNAMIC_CLASS(CBOutlookTabCtrl);
};

} // namespace bvxui
