#include "Notifications.h"

#include "Login.h"

#include "webclient/Json.h"
#include "webclient/ServiceSettings.h"
#include "webclient/UserInfo.h"
#include "webclient/WebClientUtils.h"
#include "webclient/WebRecords.h"

#include <cstdio>

namespace bvxtolva {

namespace {

std::shared_ptr<bvxweb::NotifiData> row(const std::wstring& message)
{
    auto r = std::make_shared<bvxweb::NotifiData>();
    r->message = message;
    return r;
}

} // namespace

void parseNotifications(Json& json, NotificationRows& rows)
{
    std::vector<std::shared_ptr<JsonEntry>> objects;
    // "MSG":"text","TimeStamp":stamp} -- the stamp runs from its colon to the object's end.
    json.as_arr(8, L"\"\"\"\"\"\":}", objects);
    if (!objects.empty())
        rows.push_back(row(L""));
    for (const auto& object : objects) {
        const std::wstring message = object->getValue(L"MSG");
        std::wstring stamp = object->getValue(L"TimeStamp");
        for (wchar_t& c : stamp)
            if (c == L'"')
                c = L' ';
        if (message.empty())
            continue;
        rows.push_back(row(message));
        rows.push_back(row(trimmed(stamp)));
        rows.push_back(row(L""));
    }
    json.clear();
}

std::wstring readNotificationFile()
{
    std::wstring name;
    bvxweb::WebClientUtils::readPreferences(bvxweb::kTolvaKey, bvxweb::value::kUserName, name);
    const std::wstring folder = bvxweb::Directories::GetUserDirectoryDetails(name, L"");
    if (folder.empty())
        return {};
    std::wstring content;
    unsigned long length = 0;
    bvxweb::WebClientUtils::ReadFile(folder + L"/notif", content, length);
    return content;
}

NotificationRows loadNotifications()
{
    NotificationRows rows;
    Json json(readNotificationFile());
    if (!json.text().empty())
        parseNotifications(json, rows);
    return rows;
}

bool CompanionLink::start()
{
    if (!m_told) {
        m_told = true;
        std::fprintf(stderr, "onlineplugin: the companion notification program is not available on this system\n");
    }
    return false;
}

} // namespace bvxtolva
