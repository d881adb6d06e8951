// The notification pane: the notification rows of the stored user in a list, and "Clear All".
// It reloads when the companion program announces new notifications (the program's message,
// passed on by the main window) and on hint 28.
#pragma once

#include "Notifications.h"

#include <wx/panel.h>

#include <memory>

class wxButton;

namespace bvxtolva {

class SCTolva;
class NotificationList;

class TolvaPane : public wxPanel {
public:
    TolvaPane(wxWindow* parent, int id, std::shared_ptr<SCTolva> account);

    // Reads the rows again.
    void reload();
    const NotificationRows& rows() const { return m_rows; }
    // What the announcement does: reload when someone is logged in and "notif" is not empty.
    void onAnnouncement();

private:
    void onClearAll(wxCommandEvent& event);
    void onSize(wxSizeEvent& event);

    std::shared_ptr<SCTolva> m_account;
    NotificationRows m_rows;
    NotificationList* m_list = nullptr;
    wxButton* m_clear = nullptr;
};

} // namespace bvxtolva
