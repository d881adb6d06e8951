#include "uikit/CBOutlookTabCtrl.h"

#include "uikit/BrimvexCategory.h"
#include "uikit/CBOutlookBarPaneAdapter.h"

#include <algorithm>

namespace bvxui {

wxIMPLEMENT_DYNAMIC_CLASS(CBOutlookTabCtrl, wxAuiNotebook);

namespace {

constexpr long kStyle = wxAUI_NB_TOP | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS;

} // namespace

CBOutlookTabCtrl::CBOutlookTabCtrl() = default;

CBOutlookTabCtrl::CBOutlookTabCtrl(wxWindow* parent, wxWindowID id)
    : wxAuiNotebook(parent, id, wxDefaultPosition, wxDefaultSize, kStyle)
{
    Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGING, &CBOutlookTabCtrl::onPageChanging, this);
}

CBOutlookTabCtrl::~CBOutlookTabCtrl() = default;

wxAuiPaneInfo CBOutlookTabCtrl::PaneInfo(const wxString& name, const wxString& caption)
{
    return wxAuiPaneInfo().Name(name).Caption(caption).Left().Layer(0).BestSize(250, 320)
        .MinSize(120, 120).CloseButton(false).Resizable();
}

bool CBOutlookTabCtrl::UpdateTabCtrlHeight()
{
    if (m_holds > 0) {
        m_heightAsked = true;
        return false;
    }
    return wxAuiNotebook::UpdateTabCtrlHeight();
}

CBOutlookTabCtrl::Hold::Hold(CBOutlookTabCtrl* tabs) : m_tabs(tabs)
{
    if (m_tabs)
        ++m_tabs->m_holds;
}

CBOutlookTabCtrl::Hold::~Hold()
{
    if (!m_tabs || --m_tabs->m_holds > 0 || !m_tabs->m_heightAsked)
        return;
    m_tabs->m_heightAsked = false;
    if (!m_tabs->UpdateTabCtrlHeight())
        m_tabs->DoSizing();
}

void CBOutlookTabCtrl::onPageChanging(wxAuiNotebookEvent& event)
{
    m_lastActive = GetSelection();
    event.Skip();
}

bool CBOutlookTabCtrl::SetPngImageList(const wxString& pngFile, int iconWidth, std::uint32_t transparent)
{
    if (!m_tabImages.load(pngFile, iconWidth, transparent))
        return false;
    refreshTabBitmaps();
    return true;
}

bool CBOutlookTabCtrl::SetToolbarPngImageList(const wxString& pngFile, int iconWidth,
                                              std::uint32_t transparent)
{
    if (!m_mode2003 || !m_toolbarImages.load(pngFile, iconWidth, transparent))
        return false;
    refreshTabBitmaps();
    return true;
}

bool CBOutlookTabCtrl::addTo(IconStrip& list, const IconStrip& source, int iconWidth)
{
    if (list.empty() || iconWidth != list.iconWidth() || !list.append(source))
        return false;
    refreshTabBitmaps();
    return true;
}

bool CBOutlookTabCtrl::AddImageList(const IconStrip& source, int iconWidth)
{
    return addTo(m_tabImages, source, iconWidth);
}

bool CBOutlookTabCtrl::AddToolbarImageList(const IconStrip& source, int iconWidth)
{
    return addTo(m_toolbarImages, source, iconWidth);
}

int CBOutlookTabCtrl::addCustomIcons(const wxString& tabPng, const wxString& toolbarPng)
{
    IconStrip tab, toolbar;
    if (tab.load(tabPng, m_tabImages.iconWidth(), IconStrip::kMagenta))
        m_tabImages.append(tab);
    if (toolbar.load(toolbarPng, m_toolbarImages.iconWidth(), IconStrip::kMagenta))
        m_toolbarImages.append(toolbar);
    refreshTabBitmaps();
    return m_tabImages.count() - 1;
}

wxBitmap CBOutlookTabCtrl::tabBitmap(int image) const
{
    // Tabs are small: the toolbar icon when there is one, else the tab icon.
    const wxBitmap small = stripBitmap(m_toolbarImages, image);
    return small.IsOk() ? small : stripBitmap(m_tabImages, image);
}

void CBOutlookTabCtrl::refreshTabBitmaps()
{
    for (size_t i = 0; i < GetPageCount(); ++i)
        if (auto* adapter = GetTabAdapter(int(i)))
            SetPageBitmap(i, tabBitmap(adapter->GetImageIndex()));
}

CBOutlookBarPaneAdapter* CBOutlookTabCtrl::AddTab(wxWindow* window, const wxString& label, int image)
{
    return InsertTab(GetPageCount(), window, label, image);
}

CBOutlookBarPaneAdapter* CBOutlookTabCtrl::InsertTab(size_t index, wxWindow* window, const wxString& label,
                                                     int image)
{
    if (!window)
        return nullptr;
    auto* adapter = new CBOutlookBarPaneAdapter(this);
    adapter->SetWrappedWindow(window);
    adapter->SetImageIndex(image);
    InsertPage(std::min(index, GetPageCount()), adapter, label, false, tabBitmap(image));
    return adapter;
}

void CBOutlookTabCtrl::HideTab(wxWindow* page)
{
    const int index = page ? GetPageIndex(page) : wxNOT_FOUND;
    if (index == wxNOT_FOUND)
        return;
    m_hidden.push_back({page, GetPageText(size_t(index))});
    RemovePage(size_t(index));
    page->Hide();
}

void CBOutlookTabCtrl::ShowTab(wxWindow* page, bool activate)
{
    if (!page)
        return;
    for (auto it = m_hidden.begin(); it != m_hidden.end(); ++it) {
        if (it->page != page)
            continue;
        const wxString label = it->label;
        m_hidden.erase(it);
        auto* adapter = dynamic_cast<CBOutlookBarPaneAdapter*>(page);
        AddPage(page, label, activate, tabBitmap(adapter ? adapter->GetImageIndex() : -1));
        page->Show();
        return;
    }
    const int index = GetPageIndex(page);
    if (activate && index != wxNOT_FOUND)
        SetSelection(size_t(index));
}

bool CBOutlookTabCtrl::IsTabHidden(const wxWindow* page) const
{
    for (const HiddenTab& hidden : m_hidden)
        if (hidden.page == page)
            return true;
    return false;
}

CBOutlookBarPaneAdapter* CBOutlookTabCtrl::GetTabAdapter(int index) const
{
    if (index < 0 || size_t(index) >= GetPageCount())
        return nullptr;
    return dynamic_cast<CBOutlookBarPaneAdapter*>(GetPage(size_t(index)));
}

wxWindow* CBOutlookTabCtrl::GetTabWindow(int index) const
{
    const CBOutlookBarPaneAdapter* adapter = GetTabAdapter(index);
    return adapter ? adapter->GetWrappedWindow() : nullptr;
}

} // namespace bvxui
