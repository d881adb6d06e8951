#include "AboutDialog.h"

#include "HostSettings.h"
#include "HostTexts.h"
#include "SystemInfo.h"


#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>

namespace bvxhost {

// ------------------------------------------------------------------ the list

ProductListCtrl::ProductListCtrl(wxWindow* parent, std::shared_ptr<ProductList> list)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(470, 260),
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES),
      m_list(std::move(list))
{
    InsertColumn(0, hostLabel(IDS_COLUMN_NAME, L"Name"), wxLIST_FORMAT_LEFT, 140);
    InsertColumn(1, hostLabel(IDS_COLUMN_STATUS, L"Status"), wxLIST_FORMAT_LEFT, 180);
    InsertColumn(2, hostLabel(IDS_COLUMN_MESSAGE, L"Message"), wxLIST_FORMAT_LEFT, 133);
    wxFont underlined = GetFont();
    underlined.SetUnderlined(true);
    m_linkAttr.SetTextColour(wxColour(0, 0, 255));
    m_linkAttr.SetFont(underlined);
    SetItemCount(m_list ? long(m_list->size()) : 0);
    fitColumns();
}

void ProductListCtrl::fitColumns()
{
    // Each column as wide as its heading or its longest text, the list as wide as its
    // columns; past 80 % of the screen the list scrolls sideways.
    const int pad = FromDIP(16);
    int total = 0;
    for (int c = 0; c < GetColumnCount(); ++c) {
        wxListItem heading;
        heading.SetMask(wxLIST_MASK_TEXT);
        GetColumn(c, heading);
        int width = GetTextExtent(heading.GetText()).x + pad;
        for (long row = 0; row < GetItemCount(); ++row) {
            int w = 0, h = 0;
            const wxFont* font = c == 2 && OnGetItemColumnAttr(row, c) ? &m_linkAttr.GetFont() : nullptr;
            GetTextExtent(OnGetItemText(row, c), &w, &h, nullptr, nullptr, font);
            width = std::max(width, w + pad);
        }
        SetColumnWidth(c, width);
        total += width;
    }
    const int screen = wxSystemSettings::GetMetric(wxSYS_SCREEN_X, this);
    const int scrollBar = std::max(0, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this));
    const int wanted = std::min(total + scrollBar + FromDIP(4), screen > 0 ? screen * 4 / 5 : total);
    SetMinSize(wxSize(std::max(wanted, FromDIP(300)), FromDIP(260)));
}

const PlugInHelper* ProductListCtrl::entry(long row) const
{
    if (!m_list || row < 0 || std::size_t(row) >= m_list->size())
        return nullptr;
    return std::next(m_list->begin(), row)->get();
}

wxString ProductListCtrl::OnGetItemText(long item, long column) const
{
    const PlugInHelper* e = entry(item);
    if (!e)
        return wxString();
    const ProductRow row = productRow(*e);
    switch (column) {
    case 0: return wxString(row.name).Left(100);
    case 1: return row.status;
    case 2: return row.message;
    default: return wxString();
    }
}

wxItemAttr* ProductListCtrl::OnGetItemColumnAttr(long item, long column) const
{
    // Only a message that opens a link looks like one.
    const PlugInHelper* e = entry(item);
    return column == 2 && e && !messageTarget(*e).empty() ? &m_linkAttr : nullptr;
}

// ------------------------------------------------------------------ the dialog

AboutDialog::AboutDialog(wxWindow* parent, const std::shared_ptr<bvx::IDocument>& document,
                         const std::wstring& listFile, const std::wstring& programFolder)
    : wxDialog(parent, wxID_ANY, hostLabel(IDS_ABOUT, L"About"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_document(document)
{
    m_view = buildProductList(programFolder, listFile);
    const HostSettings settings = readHostSettings();
    SetBackgroundColour(*wxWHITE);

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* head = new wxStaticBoxSizer(wxVERTICAL, this);
    m_notice = new wxHyperlinkCtrl(head->GetStaticBox(), wxID_ANY, m_view.noticeText.empty() ? L" " : m_view.noticeText,
                                   isWebLink(m_view.noticeLink) ? m_view.noticeLink : std::wstring(L"about:blank"));
    m_notice->Show(!m_view.noticeText.empty());
    m_notice->Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent&) { openWebLink(m_view.noticeLink); });
    head->Add(m_notice, 0, wxALL, 4);

    auto* grid = new wxFlexGridSizer(2, wxSize(8, 4));
    auto label = [&](unsigned int id, const wchar_t* fallback) {
        grid->Add(new wxStaticText(head->GetStaticBox(), wxID_ANY, hostLabel(id, fallback)), 0, wxALIGN_CENTER_VERTICAL);
    };
    label(IDS_ABOUT_VERSION, L"Version :");
    grid->Add(new wxStaticText(head->GetStaticBox(), wxID_ANY, productVersionText()), 0, wxALIGN_CENTER_VERTICAL);
    auto mailLink = [&](const std::wstring& address) {
        auto* link = new wxHyperlinkCtrl(head->GetStaticBox(), wxID_ANY, address.empty() ? L"-" : address, L"about:blank");
        link->Enable(!address.empty());
        link->Bind(wxEVT_HYPERLINK, [this, address](wxHyperlinkEvent&) { mailTo(address); });
        grid->Add(link, 0, wxALIGN_CENTER_VERTICAL);
        return link;
    };
    label(IDS_ABOUT_SUPPORT, L"Support :");
    m_support = mailLink(settings.supportAddress);
    label(IDS_ABOUT_SALES, L"Sales :");
    m_sales = mailLink(settings.salesAddress);
    head->Add(grid, 0, wxALL, 4);
    top->Add(head, 0, wxEXPAND | wxALL, 8);

    auto* listBox = new wxStaticBoxSizer(wxVERTICAL, this);
    m_list = new ProductListCtrl(listBox->GetStaticBox(), m_view.list);
    m_list->Bind(wxEVT_LEFT_UP, &AboutDialog::onListClick, this);
    m_list->Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
        int flags = 0;
        const long row = m_list->HitTest(event.GetPosition(), flags);
        const PlugInHelper* e = m_list->entry(row);
        const wxString tip = e ? wxString(e->description) : wxString();
        if (m_list->GetToolTipText() != tip)
            m_list->SetToolTip(tip);
        event.Skip();
    });
    listBox->Add(m_list, 1, wxEXPAND | wxALL, 4);
    top->Add(listBox, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);

    m_status = new wxStaticText(this, wxID_ANY, m_view.message);
    m_status->SetForegroundColour(wxColour(200, 0, 0));
    top->Add(m_status, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    top->Add(new wxStaticText(this, wxID_ANY, hostLabel(IDS_ABOUT_FOOT, L"Brimvex")), 0, wxLEFT | wxTOP, 8);
    auto* site = new wxBoxSizer(wxHORIZONTAL);
    site->Add(new wxStaticText(this, wxID_ANY, hostLabel(IDS_ABOUT_WEBSITE, L"Website :")), 0, wxALIGN_CENTER_VERTICAL);
    m_website = new wxHyperlinkCtrl(this, wxID_ANY, settings.websiteRoot.empty() ? L"-" : settings.websiteRoot,
                                    settings.websiteRoot.empty() ? L"about:blank" : settings.websiteRoot);
    m_website->Enable(!settings.websiteRoot.empty());
    m_website->Bind(wxEVT_HYPERLINK, [this, root = settings.websiteRoot](wxHyperlinkEvent&) { openWebLink(root); });
    site->Add(m_website, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 6);
    top->Add(site, 0, wxLEFT | wxTOP, 8);
    auto* ok = new wxButton(this, wxID_OK, L"&OK");
    top->Add(ok, 0, wxALIGN_CENTER | wxALL, 8);
    SetSizerAndFit(top);
    SetMinSize(GetSize());
    ok->SetDefault();
    CentreOnParent();
}

void AboutDialog::mailTo(const std::wstring& address)
{
    if (!sendSupportMail(static_cast<bvx::HWND>(this), address, applicationSchema(m_document)))
        m_status->SetLabel(L"No mail program took the message (xdg-email is missing or failed).");
}

void AboutDialog::openWebLink(const std::wstring& link)
{
    if (!isWebLink(link))
        return;
    m_lastOpened = link;
    bvxhost::openWebLink(link);
}

void AboutDialog::clickMessage(long row)
{
    const PlugInHelper* e = m_list->entry(row);
    if (!e)
        return;
    const std::wstring target = messageTarget(*e);
    if (!target.empty())
        openWebLink(target);
}

void AboutDialog::onListClick(wxMouseEvent& event)
{
    event.Skip();
    int flags = 0;
    const long row = m_list->HitTest(event.GetPosition(), flags);
    if (row < 0)
        return;
    // Only the message column acts.
    const int x = event.GetPosition().x + m_list->GetScrollPos(wxHORIZONTAL);
    const int messageStart = m_list->GetColumnWidth(0) + m_list->GetColumnWidth(1);
    if (x >= messageStart && x < messageStart + m_list->GetColumnWidth(2))
        clickMessage(row);
}

} // namespace bvxhost
