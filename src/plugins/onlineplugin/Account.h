// The online account of the plug-in and the rules that keep it in step with the stored login:
// restoring it at start-up, following changes made elsewhere, logging out, and the states of
// the plug-in's commands (the service shares files of the user's Dropbox folder only).
#pragma once

#include <memory>
#include <string>

namespace bvxweb {
class UserInfo;
}

namespace bvxtolva {

// A record of the account's settings (one text, kept for the account's users).
class TolvaSettings {
public:
    std::wstring text;
};

// The online account, shared by the plug-in, its pane, the login dialog and the commands.
class SCTolva {
public:
    SCTolva();
    virtual ~SCTolva();
    SCTolva(const SCTolva&) = delete;
    SCTolva& operator=(const SCTolva&) = delete;

    // A user id is set.
    bool isLoggedIn() const;

    std::shared_ptr<bvxweb::UserInfo> user;
    std::shared_ptr<TolvaSettings> settings;
};

// What the first document does with the stored login.
enum class Restore {
    LogIn,          // remembered, a name with "@" and a user id: the account takes them
    StayOut,        // nothing usable is stored
    RemoveStored,   // a login that was not remembered (left by a program that ended early)
};
Restore restoreDecision(bool remembered, const std::wstring& name, const std::wstring& id);

// Applies the stored login to the account at the first document; true when logged in.
bool restoreLogin(SCTolva& account);

// What a check against the stored login does (the start page may log in or out meanwhile).
enum class Sync { Nothing, LogOut, TakeStored };
Sync syncDecision(const std::wstring& accountName, const std::wstring& accountId, const std::wstring& storedName,
                  const std::wstring& storedId);

// Empties the account's user, the stored user's notifications and the stored login.
void logout(SCTolva& account);

// The user's Dropbox folder: "path" of "personal" in ~/.dropbox/info.json; empty without one.
std::wstring dropboxFolder();

// The Share command (103): always while logged out; while logged in only for a model in the
// Dropbox folder (any folder when no Dropbox folder is known).
bool shareEnabled(bool loggedIn, const std::wstring& modelPath, const std::wstring& dropbox);
// Command 217: a model path is known and, while logged in, lies in the Dropbox folder.
bool shareItemEnabled(bool loggedIn, const std::wstring& modelPath, const std::wstring& dropbox);

} // namespace bvxtolva
