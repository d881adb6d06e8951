// The notifications of the online service as the plug-in shows them, and the link to the
// companion notification program. The notifications come in the user's "notif" file: a JSON
// list of objects with "MSG" and "TimeStamp". They are shown as rows of one text each: a
// blank row, then per message its text, its time stamp and a blank row.
//
// The companion program that fetches them runs on Windows only: here the link starts nothing
// and reports the program as gone.
#pragma once

#include <memory>
#include <string>
#include <vector>

class Json;

namespace bvxweb {
class NotifiData;
}

namespace bvxtolva {

using NotificationRows = std::vector<std::shared_ptr<bvxweb::NotifiData>>;

// Cuts the notification objects of json into rows (appended); json is emptied.
void parseNotifications(Json& json, NotificationRows& rows);

// The stored user's "notif" file, whole; empty when there is none.
std::wstring readNotificationFile();

// The rows of the stored user's notifications.
NotificationRows loadNotifications();

class CompanionLink {
public:
    // Nothing to find or start here: false (a log line the first time).
    bool start();
    // True: no companion program runs.
    bool isGone() const { return true; }
    void close() {}

private:
    bool m_told = false;
};

} // namespace bvxtolva
