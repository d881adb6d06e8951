#include "Account.h"

#include "framework/FilePath.h"
#include "platform/TextCodec.h"
#include "webclient/RestJSON.h"
#include "webclient/UserInfo.h"
#include "webclient/WebClientUtils.h"

#include <cstdlib>

namespace bvxtolva {

using bvxweb::WebClientUtils;

SCTolva::SCTolva() : user(std::make_shared<bvxweb::UserInfo>()), settings(std::make_shared<TolvaSettings>()) {}

SCTolva::~SCTolva()
{
    if (user)
        user->cleanup();
}

bool SCTolva::isLoggedIn() const
{
    return user && !user->id.empty();
}

Restore restoreDecision(bool remembered, const std::wstring& name, const std::wstring& id)
{
    if (remembered && name.find(L'@') != std::wstring::npos && !id.empty())
        return Restore::LogIn;
    if (!remembered && (!name.empty() || !id.empty()))
        return Restore::RemoveStored;
    return Restore::StayOut;
}

bool restoreLogin(SCTolva& account)
{
    std::wstring name, id;
    WebClientUtils::getActiveUser(name, id);
    switch (restoreDecision(WebClientUtils::isLoginRemembered(), name, id)) {
    case Restore::LogIn:
        *account.user = bvxweb::UserInfo(name.c_str(), id.c_str());
        return true;
    case Restore::RemoveStored:
        logout(account);
        return false;
    case Restore::StayOut:
        break;
    }
    return false;
}

Sync syncDecision(const std::wstring& accountName, const std::wstring& accountId, const std::wstring& storedName,
                  const std::wstring& storedId)
{
    if (storedName.empty() || storedId.empty() || storedName.find(L'@') == std::wstring::npos)
        return !accountName.empty() && !accountId.empty() ? Sync::LogOut : Sync::Nothing;
    if (accountName.empty() || accountId.empty())
        return Sync::TakeStored;
    return Sync::Nothing;
}

void logout(SCTolva& account)
{
    if (account.user)
        account.user->cleanup();
    WebClientUtils::clearNotifications();
    WebClientUtils::clearStoredLogin();
}

std::wstring dropboxFolder()
{
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        return {};
    std::wstring folder = bvxweb::RestJSON::getDBXFilePath(bvxsys::fromUtf8(std::string(home) + "/.dropbox/info.json"));
    while (folder.size() > 1 && folder.back() == L'/')
        folder.pop_back();
    return folder;
}

namespace {

bool inDropbox(const std::wstring& folder, const std::wstring& dropbox)
{
    return !folder.empty() && folder.find(dropbox + L"/") != std::wstring::npos;
}

std::wstring folderOf(const std::wstring& modelPath)
{
    const bvx::FilePath parts(modelPath.c_str());
    return parts.getDrive() + parts.getDir();
}

} // namespace

bool shareEnabled(bool loggedIn, const std::wstring& modelPath, const std::wstring& dropbox)
{
    return !loggedIn || inDropbox(folderOf(modelPath), dropbox);
}

bool shareItemEnabled(bool loggedIn, const std::wstring& modelPath, const std::wstring& dropbox)
{
    const std::wstring folder = folderOf(modelPath);
    return !folder.empty() && (!loggedIn || inDropbox(folder, dropbox));
}

} // namespace bvxtolva
