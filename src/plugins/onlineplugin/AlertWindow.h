// The desktop alert of the notifications: a notification of the desktop with the messages of
// the stored user's notifications, or "No notifications at this moment"; it closes by itself
// after two seconds.
#pragma once

#include <wx/gdicmn.h>

#include <string>

class wxWindow;

namespace bvxtolva {

// The alert's text.
std::wstring alertText();

// Shows the alert, owned by owner. The desktop places it (at is where the program would like
// it). False when it could not be shown.
bool showDesktopAlert(wxWindow* owner, const wxPoint& at);

} // namespace bvxtolva
