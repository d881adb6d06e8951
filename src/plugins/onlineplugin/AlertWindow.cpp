#include "AlertWindow.h"

#include "Notifications.h"
#include "OnlineTexts.h"

#include "webclient/WebRecords.h"

#include <wx/notifmsg.h>
// After the native notification class, which it derives from.
#include <wx/generic/notifmsg.h>

#include <memory>

namespace bvxtolva {

std::wstring alertText()
{
    std::wstring out;
    for (const auto& row : loadNotifications()) {
        if (!row || row->message.empty())
            continue;
        if (!out.empty())
            out += L"\n";
        out += row->message;
    }
    return out.empty() ? text(kTextNoNotifications) : out;
}

bool showDesktopAlert(wxWindow* owner, const wxPoint&)
{
    // The last alert is kept until the next one: it closes by itself meanwhile.
    static std::unique_ptr<wxNotificationMessageBase> last;
    const wxString title = text(kTextAlertTitle);
    const wxString message = alertText();
    constexpr int kSeconds = 2;
    last = std::make_unique<wxNotificationMessage>(title, message, owner, wxICON_INFORMATION);
    if (last->Show(kSeconds))
        return true;
    // No notification service on the desktop: a window of our own.
    last = std::make_unique<wxGenericNotificationMessage>(title, message, owner, wxICON_INFORMATION);
    return last->Show(kSeconds);
}

} // namespace bvxtolva
