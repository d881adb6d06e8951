#include "webclient/WebCommands.h"

#include "webclient/ServiceSettings.h"
#include "webclient/UserInfo.h"
#include "webclient/WebClientUtils.h"
#include "webclient/WebRecords.h"

#include "framework/WebAuthenticator.h"
#include "framework/WebDownloader.h"

#include "platform/DataFolder.h"
#include "platform/TextCodec.h"

#include <cstdio>

namespace bvxweb {

namespace {

// The download tokens of one online file.
bvx::RequestParams downloadTokens(const wchar_t* path, const UserInfo& user, const FileData& file)
{
    bvx::RequestParams params = WebClientUtils::requestTokens(path);
    params.push_back(WebClientUtils::createToken(L"username", user.name));
    params.push_back(WebClientUtils::createToken(L"userid", user.id));
    params.push_back(WebClientUtils::createToken(L"jobid", file.rowKey));
    return params;
}

bool exists(const std::wstring& path)
{
    return WebClientUtils::check_exist_file(bvxsys::toUtf8(path)) != 0;
}

bool plainFileName(const FileData& file)
{
    if (isPlainName(file.fileName))
        return true;
    std::fprintf(stderr, "webclient: an online file with a name that is no plain file name is skipped: %s\n",
                 bvxsys::toUtf8(file.fileName).c_str());
    return false;
}

} // namespace

bvx::ErrorCode CheckNotif::ask(UserInfo* user, const wchar_t* path, bool withId)
{
    const std::wstring base = APIUtils::notificationUrl();
    const std::string data = bvxsys::ensureUserDataFolder();
    if (!user || base.empty() || data.empty() || APIUtils::apiKey().empty())
        return bvx::Failure;
    const std::wstring reply = bvxsys::fromUtf8(data) + L"/check_notif.json";
    createEmptyFile(reply);
    bvx::RequestParams params = WebClientUtils::requestTokens(path);
    params.push_back(WebClientUtils::createToken(L"username", user->name));
    if (withId)
        params.push_back(WebClientUtils::createToken(L"uid", user->id));
    return bvx::Authenticator(base).login({reply, params}, m_updator);
}

bvx::ErrorCode CheckNotif::execute(UserInfo*& user)
{
    return ask(user, L"/Api/CheckForNotification/", false);
}

bvx::ErrorCode PullNotif::execute(UserInfo*& user)
{
    return ask(user, L"/Api/Notifications/", true);
}

bvx::ErrorCode FileCloud::execute(UserInfo*& user)
{
    if (!user || user->files.empty())
        return bvx::Failure;
    const std::wstring base = APIUtils::rootUrl();
    const std::wstring folder = user->getDownloadDirectory(1);
    if (base.empty() || folder.empty())
        return bvx::Failure;
    bvx::ErrorCode result = bvx::Failure;
    for (const auto& file : user->files) {
        if (!file || file->fileName.empty() || file->rowKey.empty() || !plainFileName(*file))
            continue;
        if (exists(folder + file->fileName))
            continue;
        bvx::Downloader(base).downloadFile({L"", folder + file->fileName, downloadTokens(L"/Api/DownloadInput/", *user, *file)},
                                           m_updator);
        result = bvx::Downloader(base).downloadFile(
            {L"", user->getImageDirectory(1) + file->fileName, downloadTokens(L"/api/DownloadImage/", *user, *file)},
            nullptr);
    }
    return result;
}

bvx::ErrorCode FileImage::execute(UserInfo*& user)
{
    if (!user || user->files.empty())
        return bvx::Failure;
    const std::wstring base = APIUtils::rootUrl();
    const std::wstring folder = user->getImageDirectory(1);
    if (base.empty() || folder.empty())
        return bvx::Failure;
    bvx::ErrorCode result = bvx::Failure;
    for (const auto& file : user->files) {
        if (!file || (file->fileName.empty() && file->rowKey.empty()) || !plainFileName(*file))
            continue;
        if (exists(folder + file->fileName))
            continue;
        result = bvx::Downloader(base).downloadFile(
            {L"", folder + file->fileName, downloadTokens(L"/api/DownloadImage/", *user, *file)}, nullptr);
    }
    return result;
}

void CheckNotifCallback::onReply(int, const wchar_t* text)
{
    m_text = text ? text : L"";
}

void CheckNotifCallback::getMessage(std::wstring& out) const
{
    out = m_text.substr(0, m_text.find(L'\0'));
}

} // namespace bvxweb
