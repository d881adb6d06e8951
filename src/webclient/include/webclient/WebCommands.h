// The command interfaces of the online requests, and the four ready-made commands for the
// logged-in user: ask for new notifications, fetch them, download the online files that are
// missing here with their previews, and download the missing previews only. Each builds its
// tokens (WebClientUtils::requestTokens, then the user's values) and runs them through the
// framework's blocking transfer clients on the calling thread. A service whose address is not
// set is not asked: the command answers bvx::Failure.
#pragma once

#include "webclient/webclient_export.h"

#include "framework/WebTransfer.h"

#include <string>

namespace bvxweb {

class UploadFileInfo;
class UserInfo;

class WEBCLIENT_API ILogin {
public:
    virtual ~ILogin() = default;
    // The user name and password, or the command's own pair of texts.
    virtual bvx::ErrorCode execute(const std::wstring& first, const std::wstring& second) = 0;
};

class WEBCLIENT_API IFileList {
public:
    virtual ~IFileList() = default;
    virtual bvx::ErrorCode execute(UserInfo*& user, const std::wstring& filter) = 0;
};

class WEBCLIENT_API IUpload {
public:
    virtual ~IUpload() = default;
    virtual bvx::ErrorCode execute(UserInfo*& user, const UploadFileInfo& file) = 0;
};

class WEBCLIENT_API IDownload {
public:
    virtual ~IDownload() = default;
    virtual bvx::ErrorCode execute(UserInfo*& user, const std::wstring& rowKey) = 0;
};

class WEBCLIENT_API IFileImage {
public:
    virtual ~IFileImage() = default;
    virtual bvx::ErrorCode execute(UserInfo*& user) = 0;
};

// "/Api/CheckForNotification/" with "username" at the notification service; the reply goes to
// the updator (and to check_notif.json in the data folder).
class WEBCLIENT_API CheckNotif : public IFileImage {
public:
    explicit CheckNotif(bvx::IStatusUpdator* updator) : m_updator(updator) {}
    bvx::ErrorCode execute(UserInfo*& user) override;

protected:
    bvx::ErrorCode ask(UserInfo* user, const wchar_t* path, bool withId);
    bvx::IStatusUpdator* m_updator;
};

// "/Api/Notifications/" with "username" and "uid" at the notification service.
class WEBCLIENT_API PullNotif : public CheckNotif {
public:
    explicit PullNotif(bvx::IStatusUpdator* updator) : CheckNotif(updator) {}
    bvx::ErrorCode execute(UserInfo*& user) override;
};

// Downloads every file of the user's list that is not in the download folder yet, and its
// preview. A record whose "Filename" is not a plain file name is skipped (a log line).
// Answers the result of the last preview download, bvx::Failure when nothing was downloaded.
class WEBCLIENT_API FileCloud : public IFileImage {
public:
    explicit FileCloud(bvx::IStatusUpdator* updator) : m_updator(updator) {}
    bvx::ErrorCode execute(UserInfo*& user) override;

private:
    bvx::IStatusUpdator* m_updator;
};

// Downloads the previews missing in the image folder.
class WEBCLIENT_API FileImage : public IFileImage {
public:
    bvx::ErrorCode execute(UserInfo*& user) override;
};

// Keeps the last reply text it was given.
class WEBCLIENT_API CheckNotifCallback : public bvx::IStatusUpdator {
public:
    void onReply(int code, const wchar_t* text) override;
    void onProgress(int, const int&) override {}
    // The kept text up to its first NUL.
    void getMessage(std::wstring& out) const;

private:
    std::wstring m_text;
};

} // namespace bvxweb
