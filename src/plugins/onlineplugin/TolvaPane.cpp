#include "TolvaPane.h"

#include "Account.h"
#include "OnlineTexts.h"

#include "platform/RegisteredMessage.h"
#include "platform/TextCodec.h"
#include "webclient/ServiceSettings.h"
#include "webclient/UserInfo.h"
#include "webclient/WebClientUtils.h"
#include "webclient/WebRecords.h"

#include <wx/button.h>
#include <wx/listctrl.h>

#include <sys/stat.h>

namespace bvxtolva {

// The rows' texts, asked for by the list: column 0 the row's message, column 1 its stamp.
class NotificationList : public wxListCtrl {
public:
    NotificationList(wxWindow* parent, const NotificationRows& rows)
        : wxListCtrl(parent, 193, wxDefaultPosition, wxDefaultSize,
                     wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxLC_NO_HEADER | wxLC_HRULES | wxLC_VRULES),
          m_rows(rows)
    {
        InsertColumn(0, text(kTextMessage), wxLIST_FORMAT_CENTRE, 130);
        InsertColumn(1, text(kTextTime), wxLIST_FORMAT_CENTRE, 90);
    }
    wxString OnGetItemText(long item, long column) const override
    {
        if (item < 0 || std::size_t(item) >= m_rows.size() || !m_rows[std::size_t(item)])
            return wxString();
        const auto& row = *m_rows[std::size_t(item)];
        return column == 0 ? row.message : row.timeStamp;
    }

private:
    const NotificationRows& m_rows;
};

TolvaPane::TolvaPane(wxWindow* parent, int id, std::shared_ptr<SCTolva> account)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(0, 0)), m_account(std::move(account))
{
    m_list = new NotificationList(this, m_rows);
    m_clear = new wxButton(this, 1029, text(kTextClearAll));
    Bind(wxEVT_BUTTON, &TolvaPane::onClearAll, this, 1029);
    Bind(wxEVT_SIZE, &TolvaPane::onSize, this);
    // The companion program's announcement arrives as a menu event numbered by its name.
    const int announcement = int(bvxsys::registerMessage("NOTIFICATION_FROM_BVXSERVICE"));
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { onAnnouncement(); }, announcement);
    reload();
}

void TolvaPane::reload()
{
    m_rows = loadNotifications();
    m_list->SetItemCount(long(m_rows.size()));
    m_list->Refresh();
}

void TolvaPane::onAnnouncement()
{
    if (!m_account || !m_account->isLoggedIn())
        return;
    std::wstring name;
    bvxweb::WebClientUtils::readPreferences(bvxweb::kTolvaKey, bvxweb::value::kUserName, name);
    const std::wstring folder = bvxweb::Directories::GetUserDirectoryDetails(name, L"");
    struct stat st;
    if (!folder.empty() && ::stat(bvxsys::toUtf8(folder + L"/notif").c_str(), &st) == 0 && st.st_size > 0)
        reload();
}

void TolvaPane::onClearAll(wxCommandEvent&)
{
    if (bvxweb::WebClientUtils::clearNotifications() != 1)
        return;
    m_rows.clear();
    m_list->SetItemCount(0);
    m_list->Refresh();
    bvxweb::WebClientUtils::writePreferences(bvxweb::kTolvaKey, bvxweb::value::kNotification, L"CLEAR_NOTIF",
                                             bvxweb::PrefText);
}

void TolvaPane::onSize(wxSizeEvent& event)
{
    const wxSize size = GetClientSize();
    m_list->SetColumnWidth(0, 130);
    m_list->SetColumnWidth(1, 90);
    m_list->SetSize(0, 30, size.x, std::max(0, size.y - 60));
    m_clear->SetSize(size.x - 85, 5, 80, 20);
    event.Skip();
}

} // namespace bvxtolva
