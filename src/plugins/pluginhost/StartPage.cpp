#include "StartPage.h"

#include "Account.h"
#include "HostSettings.h"
#include "HostTexts.h"
#include "LoginDialog.h"
#include "RowSources.h"
#include "SystemInfo.h"
#include "UpdateCheck.h"

#include "data/SchemaIds.h"
#include "framework/IApplication.h"
#include "framework/IDocument.h"
#include "framework/SCApplication.h"
#include "platform/Registry.h"
#include "platform/TextCodec.h"
#include "plugins/guicommon/GuiResources.h"

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/hyperlink.h>
#include <wx/imaglist.h>
#include <wx/listbook.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace bvxhost {

namespace {

const char* const kTool = "pluginhost";
const wxColour kTitleBlue(0x00, 0xA2, 0xE8);
const wxColour kTitleDark(0x1E, 0x1E, 0x1E);

std::mutex g_chooserMutex;
StartPage::FileChooser g_chooser;

wxImage ownImage(int id)
{
    wxImage image;
    bvxguitools::readOwnPicture(kTool, id, image);
    return image;
}

wxFont titleFont(int points)
{
    wxFont font(wxFontInfo(points).FaceName("Calibri").Light());
    return font.IsOk() ? font : wxFont(wxFontInfo(points).Light());
}

void setStatus(const std::shared_ptr<bvx::IDocument>& document, const std::wstring& message)
{
    if (const auto app = applicationSchema(document); app && app->application)
        app->application->setStatusText(message.c_str());
}

} // namespace

// ------------------------------------------------------------------ the account link

AccountLink::AccountLink(wxWindow* parent)
    : m_link(new wxHyperlinkCtrl(parent, wxID_ANY, hostLabel(IDS_LOGIN, L"Login"), L"about:blank")),
      m_label(new wxStaticText(parent, wxID_ANY, wxEmptyString))
{
    m_link->Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent&) { click(); });
    refresh();
}

void AccountLink::refresh()
{
    IAccountService& account = *accountService();
    const bool in = account.isLoggedIn();
    m_link->SetLabel(in ? hostLabel(IDS_LOGOUT, L"Logout") : hostLabel(IDS_LOGIN, L"Login"));
    m_label->SetLabel(in ? nameLabel(account.firstName(), account.lastName()) : std::wstring());
    if (m_link->GetParent())
        m_link->GetParent()->Layout();
}

void AccountLink::click()
{
    const auto account = accountService();
    if (account->isLoggedIn()) {
        account->logout();
    } else {
        LoginDialog dialog(m_link->GetParent(), account);
        dialog.ShowModal();
    }
    refresh();
}

// ------------------------------------------------------------------ the rows

RowList::RowList(wxWindow* parent, std::vector<std::wstring> rows, int picture)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_NO_HEADER | wxLC_SINGLE_SEL | wxBORDER_NONE),
      m_rows(std::move(rows))
{
    auto* images = new wxImageList(32, 32, true, 1);
    const wxImage image = ownImage(picture);
    images->Add(image.IsOk() ? wxBitmap(image) : wxBitmap(32, 32));
    AssignImageList(images, wxIMAGE_LIST_SMALL);
    InsertColumn(0, wxEmptyString, wxLIST_FORMAT_LEFT, 650);
    SetItemCount(long(m_rows.size()));
}

long RowList::rowAt(const wxPoint& point) const
{
    int flags = 0;
    const long row = const_cast<RowList*>(this)->HitTest(point, flags);
    return row >= 0 && std::size_t(row) < m_rows.size() && (flags & wxLIST_HITTEST_ONITEM) ? row : -1;
}

wxString RowList::OnGetItemText(long item, long) const
{
    return item >= 0 && std::size_t(item) < m_rows.size() ? wxString(m_rows[std::size_t(item)]) : wxString();
}

int RowList::OnGetItemImage(long) const
{
    return 0;
}

// ------------------------------------------------------------------ the page

StartPage::StartPage(wxWindow* parent, const std::shared_ptr<bvx::IDocument>& document)
    : wxDialog(parent, wxID_ANY, hostLabel(IDS_OPEN, L"Open"), wxDefaultPosition, wxSize(1000, 640),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_document(document)
{
    SetBackgroundColour(*wxWHITE);
    const auto app = applicationSchema(document);
    if (app)
        m_filters = app->openFilters;

    // The rows are read once, before the window shows: the Dropbox folder is walked once.
    const std::vector<std::wstring> recent = readRecentFiles();
    const std::set<std::wstring> folders = recentFolders(recent);
    const char* home = std::getenv("HOME");
    const DropboxWalk dropbox = walkDropbox(findDropboxFolder(home ? bvxsys::fromUtf8(home) : L""), openExtensions(m_filters));

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* title = new wxStaticText(this, wxID_ANY, hostLabel(IDS_OPEN, L"Open"));
    title->SetFont(titleFont(26));
    top->Add(title, 0, wxLEFT | wxTOP, 16);

    m_book = new wxListbook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLB_LEFT);
    auto* icons = new wxImageList(32, 32, true, 3);
    const wxImage strip = ownImage(242);
    for (int i = 0; i < 3; ++i)
        icons->Add(strip.IsOk() && strip.GetWidth() >= 96 ? wxBitmap(strip.GetSubImage(wxRect(32 * i, 0, 32, 32)))
                                                           : wxBitmap(32, 32));
    m_book->AssignImageList(icons);
    m_book->AddPage(makeTab(hostLabel(IDS_RECENT_FILES, L"Recent Files"), wxEmptyString, m_recent, recent, 253, false),
                    hostLabel(IDS_TAB_RECENT, L"Recent Files"), true, 0);
    m_book->AddPage(makeTab(hostLabel(IDS_DROPBOX_FILES, L"Dropbox CAD Files"), wxEmptyString, m_dropbox, dropbox.files, 253,
                            false),
                    hostLabel(IDS_TAB_DROPBOX, L"Dropbox"), false, 1);
    m_book->AddPage(makeTab(hostLabel(IDS_COMPUTER, L"Computer"), hostLabel(IDS_RECENT_FOLDERS, L"Recent Folders"), m_computer,
                            std::vector<std::wstring>(folders.begin(), folders.end()), 254, true),
                    hostLabel(IDS_TAB_COMPUTER, L"Computer"), false, 2);
    m_book->Bind(wxEVT_LISTBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& e) {
        if (e.GetSelection() >= 0 && std::size_t(e.GetSelection()) < m_accounts.size())
            m_accounts[std::size_t(e.GetSelection())]->refresh();
        e.Skip();
    });
    top->Add(m_book, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);

    // Below the tabs: logo and name, the support link, "Show on startup".
    auto* foot = new wxBoxSizer(wxHORIZONTAL);
    const wxImage logo = ownImage(273);
    if (logo.IsOk())
        foot->Add(new wxStaticBitmap(this, wxID_ANY, wxBitmap(logo)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    auto* names = new wxBoxSizer(wxVERTICAL);
    names->Add(new wxStaticText(this, wxID_ANY, L"Brimvex"));
    const HostSettings settings = readHostSettings();
    const std::wstring support = settings.supportAddress;
    // Without a support address set there is no link to show.
    m_support = new wxHyperlinkCtrl(this, wxID_ANY, support.empty() ? wxString(L" ") : wxString(support), L"about:blank");
    m_support->Enable(!support.empty());
    m_support->Show(!support.empty());
    m_support->Bind(wxEVT_HYPERLINK, [this, support](wxHyperlinkEvent&) {
        if (!sendSupportMail(static_cast<bvx::HWND>(this), support, applicationSchema(m_document)))
            setStatus(m_document, L"No mail program took the support request (xdg-email is missing or failed).");
    });
    names->Add(m_support);
    foot->Add(names, 0, wxALIGN_CENTER_VERTICAL);
    foot->AddStretchSpacer();
    m_showOnStartup = new wxCheckBox(this, wxID_ANY, hostLabel(IDS_SHOW_ON_STARTUP, L"Show on startup"));
    {
        const bvxsys::RegistryKey key = bvxsys::RegistryKey::open(kWorkspaceKey, false);
        m_showOnStartup->SetValue(!key || key.readNumber(L"showopendlg").value_or(1) != 0);
    }
    m_showOnStartup->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        bvxsys::RegistryKey::open(kWorkspaceKey, true).writeNumber(L"showopendlg", m_showOnStartup->GetValue() ? 1 : 0);
    });
    foot->Add(m_showOnStartup, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(foot, 0, wxEXPAND | wxALL, 12);
    SetSizer(top);
    Layout();
    CentreOnParent();

    m_recent->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
        e.Skip();
        openRecent(m_recent->rowAt(e.GetPosition()));
    });
    m_dropbox->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
        e.Skip();
        openDropbox(m_dropbox->rowAt(e.GetPosition()));
    });
    m_computer->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
        e.Skip();
        openFolder(m_computer->rowAt(e.GetPosition()));
    });
    m_recent->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& e) { openRecent(e.GetIndex()); });
    m_dropbox->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& e) { openDropbox(e.GetIndex()); });
    m_computer->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& e) { openFolder(e.GetIndex()); });
}

StartPage::~StartPage() = default;

wxWindow* StartPage::makeTab(const wxString& title, const wxString& subtitle, RowList*& list,
                             std::vector<std::wstring> rows, int picture, bool browseButton)
{
    auto* tab = new wxPanel(m_book);
    tab->SetBackgroundColour(*wxWHITE);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* head = new wxBoxSizer(wxHORIZONTAL);
    auto* heading = new wxStaticText(tab, wxID_ANY, title);
    heading->SetFont(titleFont(20));
    heading->SetForegroundColour(kTitleBlue);
    head->Add(heading, 0, wxALIGN_CENTER_VERTICAL);
    head->AddStretchSpacer();
    m_accounts.push_back(std::make_unique<AccountLink>(tab));
    AccountLink* account = m_accounts.back().get();
    auto* who = new wxBoxSizer(wxVERTICAL);
    who->Add(account->link(), 0, wxALIGN_RIGHT);
    who->Add(account->label(), 0, wxALIGN_RIGHT);
    head->Add(who, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(head, 0, wxEXPAND | wxALL, 8);
    if (browseButton) {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        auto* sub = new wxStaticText(tab, wxID_ANY, subtitle);
        sub->SetFont(titleFont(15));
        sub->SetForegroundColour(kTitleDark);
        line->Add(sub, 0, wxALIGN_CENTER_VERTICAL);
        line->AddStretchSpacer();
        const wxImage image = ownImage(255);
        auto* browse = new wxBitmapButton(tab, wxID_ANY, image.IsOk() ? wxBitmap(image) : wxBitmap(32, 32));
        browse->SetToolTip(hostLabel(IDS_BROWSE, L"Browse…"));
        browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { this->browse(L""); });
        line->Add(browse, 0, wxALIGN_CENTER_VERTICAL);
        column->Add(line, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    }
    list = new RowList(tab, std::move(rows), picture);
    column->Add(list, 1, wxEXPAND | wxALL, 8);
    tab->SetSizer(column);
    return tab;
}

void StartPage::choose(const std::wstring& path)
{
    m_chosen = path;
    EndModal(wxID_OK);
}

void StartPage::openRecent(long row)
{
    if (!m_document || row < 0 || std::size_t(row) >= m_recent->rows().size())
        return;
    const std::wstring& path = m_recent->rows()[std::size_t(row)];
    std::error_code ec;
    if (std::filesystem::exists(bvxsys::toUtf8(path), ec)) {
        choose(path);
        return;
    }
    // A file that is gone closes the page; the status bar says why nothing opens.
    setStatus(m_document, L"The file no longer exists: " + path);
    EndModal(wxID_CANCEL);
}

void StartPage::openDropbox(long row)
{
    if (!m_document || row < 0 || std::size_t(row) >= m_dropbox->rows().size())
        return;
    choose(m_dropbox->rows()[std::size_t(row)]);
}

void StartPage::openFolder(long row)
{
    if (!m_document || row < 0 || std::size_t(row) >= m_computer->rows().size())
        return;
    browse(m_computer->rows()[std::size_t(row)]);
}

void StartPage::setFileChooser(FileChooser chooser)
{
    const std::lock_guard<std::mutex> lock(g_chooserMutex);
    g_chooser = std::move(chooser);
}

bool StartPage::browse(const std::wstring& folder)
{
    if (!m_document)
        return false;
    FileChooser chooser;
    {
        const std::lock_guard<std::mutex> lock(g_chooserMutex);
        chooser = g_chooser;
    }
    std::wstring path;
    if (chooser) {
        path = chooser(this, folder);
    } else {
        wxFileDialog dialog(this, hostLabel(IDS_OPEN, L"Open"), folder, wxEmptyString, dialogWildcard(m_filters),
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        dialog.SetFilterIndex(lastFilterIndex(m_filters));
        if (dialog.ShowModal() == wxID_OK)
            path = dialog.GetPath().ToStdWstring();
    }
    if (path.empty())
        return false;
    choose(path);
    return true;
}

} // namespace bvxhost
