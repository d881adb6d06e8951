// Helpers of the online services: request tokens, small file and text helpers, the per-user
// values of the settings key (the stored login) and the connection test.
//
// Request parameters are a list of {key, value} tokens: token 0 is the endpoint path with an
// empty value, then "name" (the client id), "key" (the API key), then the user's values.
//
// The stored login: "username", "userfirstname", "userlastname", "userRemember" and
// "notification" are values of the settings key; the user id, the login's only credential, is
// kept in the secret store (SecretStore.h) under "userAuthKey", never in the settings file.
#pragma once

#include "webclient/webclient_export.h"

#include "framework/WebTransfer.h"

#include <memory>
#include <string>
#include <vector>

class Json;

namespace bvxweb {

class FileData;

// Value names below the settings key.
namespace value {
WEBCLIENT_API extern const wchar_t* const kUserName;      // "username"
WEBCLIENT_API extern const wchar_t* const kUserAuthKey;   // "userAuthKey" (secret store)
WEBCLIENT_API extern const wchar_t* const kFirstName;     // "userfirstname"
WEBCLIENT_API extern const wchar_t* const kLastName;      // "userlastname"
WEBCLIENT_API extern const wchar_t* const kUserRemember;  // "userRemember" (binary)
WEBCLIENT_API extern const wchar_t* const kNotification;  // "notification"
WEBCLIENT_API extern const wchar_t* const kUserDirectory; // "User Directory"
} // namespace value

// Registry value types as the online code passes them.
enum PrefType : unsigned long { PrefText = 1, PrefBinary = 3 };

class WEBCLIENT_API WebClientUtils {
public:
    // The token {key, value}.
    static std::vector<std::wstring> createToken(const std::wstring& key, const std::wstring& value);

    // The first tokens of every request: {path, ""}, {"name", client id}, {"key", API key}.
    // The caller appends the user's tokens.
    static bvx::RequestParams requestTokens(const std::wstring& path);

    // The text narrowed and widened character by character: characters above U+00FF become NUL
    // (which stays in the text).
    static std::wstring getString(const wchar_t* text);

    // 1 when the file can be opened for reading, else 0.
    static int check_exist_file(const std::string& path);

    // Reads the file as UTF-8: length := its size in bytes and the characters up to the first
    // NUL are appended to text. A file that does not open: length 0, text unchanged.
    static void ReadFile(const std::wstring& path, std::wstring& text, unsigned long& length);

    // bvx::NoConnection when no network is found (Connection.h), else bvx::Success.
    static bvx::ErrorCode isInternetConnected();

    // Reads value name of the per-user key subKey into out: a text whole, a binary value as
    // UTF-16LE text up to its NUL. 0 on success, else 2 (missing; out unchanged).
    static long readPreferences(const std::wstring& subKey, const std::wstring& name, std::wstring& out);
    // Stores text under name in subKey (made when missing): PrefText as the text, PrefBinary as
    // its UTF-16LE units and a NUL. Nothing happens when the store cannot be written.
    static void writePreferences(const std::wstring& subKey, const std::wstring& name, const std::wstring& text,
                                 unsigned long type);
    // Removes the value; true when it existed.
    static bool deletePreference(const std::wstring& subKey, const std::wstring& name);

    // The stored login's user name (settings key) and user id (secret store), through
    // getString; empty texts for missing values.
    static void getActiveUser(std::wstring& name, std::wstring& id);
    // Keeps the user id of a login in the secret store; false when it could not be kept.
    static bool storeUserId(const std::wstring& id);
    // True when "userRemember" is the text "1".
    static bool isLoginRemembered();
    // Removes the stored login: the user id and the values "username", "userRemember",
    // "userfirstname" and "userlastname".
    static void clearStoredLogin();

    // Empties the stored user's "notif" file: 1 when it existed, else 0 (also for a stored name
    // that is not a plain name).
    static int clearNotifications();

    // The file-list reader: cuts the reply into objects, and appends a record for each whose
    // "Filename" and "RowKey" are set, whose "Status" is not "submitted" (in any case) and
    // whose name holds filter (ignoring case; an empty filter takes all). reply is emptied.
    static void getCompletedList(Json& reply, const std::wstring& filter, std::vector<std::shared_ptr<FileData>>& out);
};

// Extension helpers.
class WEBCLIENT_API String {
public:
    // Every extension of the path's file name, last first: a.tar.gz gives .gz, .tar.
    static std::vector<std::wstring> GetExtensions(const std::wstring& path);
    // True when an entry equals extension ignoring case.
    static bool isExtPresent(const std::vector<std::wstring>& extensions, const std::wstring& extension);
    // Drops the first character and then, when any is left, the last (surrounding quotes).
    static void eraseEndChars(std::wstring& text);
};

// The same helpers under the name the start page uses.
class WEBCLIENT_API GenUtils : public WebClientUtils {
public:
    using WebClientUtils::writePreferences;
    // writePreferences below the settings key.
    static void writePreferences(const std::wstring& name, const std::wstring& text, unsigned long type);
    // writePreferences with type PrefText.
    static void writePreferences(const std::wstring& subKey, const std::wstring& name, const std::wstring& text);
};

} // namespace bvxweb
