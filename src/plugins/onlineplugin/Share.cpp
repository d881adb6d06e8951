#include "Share.h"

#include "Account.h"
#include "OnlineTexts.h"
#include "ShareTool.h"

#include "data/SCInfo.h"
#include "framework/FilePath.h"
#include "framework/IApplication.h"
#include "framework/Mail.h"
#include "framework/SchemaOf.h"
#include "platform/TextCodec.h"
#include "webclient/RestJSON.h"
#include "webclient/ServiceSettings.h"
#include "webclient/UserInfo.h"
#include "webclient/WebClientUtils.h"

#include <sys/stat.h>
#include <unistd.h>

namespace bvxtolva {

using bvxweb::WebClientUtils;

namespace {

// The mail waiting for its picture (one share runs at a time, on the UI thread).
struct PendingMail {
    bool waiting = false;
    bool delivered = false;
    std::wstring subject, body;
    bvx::HWND window = nullptr;
};
PendingMail g_pending;

bool isFile(const wchar_t* path)
{
    struct stat st;
    return path && ::stat(bvxsys::toUtf8(path).c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

void onPicture(const int& status, const wchar_t* path, bvx::IApplication* app)
{
    if (!g_pending.waiting)
        return;
    g_pending.waiting = false;
    g_pending.delivered = false;
    unsigned int message = kTextShared;
    if (status != 0 || !isFile(path)) {
        message = kTextPictureFailed;
    } else if (!bvx::Mail::isClientAvailable()) {
        message = kTextNoMailProgram;
    } else {
        auto mail = std::make_shared<TolvaMail>(nullptr, nullptr, path, g_pending.subject, g_pending.body);
        bvx::Mail sender;
        if (sender.send(g_pending.window, mail))
            g_pending.delivered = true;
        else
            message = kTextMailFailed;
    }
    if (app)
        app->setStatusText(text(message).c_str());
}

} // namespace

ShareApi::ShareApi(std::shared_ptr<SCTolva> account) : m_account(std::move(account)) {}

bvx::ErrorCode ShareApi::execute(const std::wstring& userName, const std::wstring& fileName)
{
    std::wstring replyFile;
    m_result = requestForUser(userName, L"/Api/ShareFile/",
                              {WebClientUtils::createToken(L"filename", fileName),
                               WebClientUtils::createToken(L"fileID", L"NULL")},
                              m_updator, replyFile);
    if (m_result != bvx::Success)
        return m_result;
    // The reply is kept here; its file has served its turn.
    ::unlink(bvxsys::toUtf8(replyFile).c_str());
    m_reply = m_updator.text();
    return m_result;
}

TolvaMail::TolvaMail(const wchar_t* to, const wchar_t* subjectSuffix, const wchar_t* attachment,
                     const std::wstring& subject, const std::wstring& body)
    : m_to(to ? to : L""), m_subject(subject + (subjectSuffix ? subjectSuffix : L"")), m_body(body),
      m_attachment(attachment ? attachment : L"")
{
}

std::wstring shareSubject(const std::wstring& userName)
{
    return userName + L" " + text(kTextShareSubject);
}

std::wstring shareBody(const std::wstring& userName, const std::wstring& link)
{
    return text(kTextShareGreeting) + userName + text(kTextShareBody) + link + text(kTextShareBodyEnd);
}

ShareResult shareDocument(const std::shared_ptr<bvx::IApplication>& app, const std::shared_ptr<SCTolva>& account,
                          bvx::HWND window)
{
    if (!app || !account || !account->user)
        return ShareResult::NoLink;
    const auto info = bvx::schema<bvxsg::SCInfo>(app->getDocument());
    if (!info || std::wstring(info->file()).empty())
        return ShareResult::NoLink;
    const bvx::FilePath model(info->file());
    const std::wstring fileName = model.getFName() + model.getExt();
    const std::wstring userName = account->user->name;
    ShareApi api(account);
    if (api.execute(userName, fileName) != bvx::Success)
        return ShareResult::NoLink;
    std::wstring link, count, sharer;
    bvxweb::RestJSON::getShareApiData(api.reply(), link, count, sharer);
    if (link.empty())
        return ShareResult::NoLink;

    // The picture goes to a private folder of its own (never beside the model, where it would
    // replace a file of the user's and be synchronised); the mail program reads it there.
    const std::wstring folder = bvxshare::newOutboxFolder();
    if (folder.empty()) {
        app->setStatusText(text(kTextPictureFailed).c_str());
        return ShareResult::NotDelivered;
    }
    const std::wstring picture = folder + L"/" + fileName + L".png";
    g_pending = PendingMail{true, false, shareSubject(userName), shareBody(userName, link), window};
    if (app->exportDocument(picture.c_str(), &onPicture) != 0) {
        g_pending.waiting = false;
        app->setStatusText(text(kTextPictureFailed).c_str());
        return ShareResult::NotDelivered;
    }
    // A picture made at once has been mailed (or not) by now; else the mail follows.
    if (!g_pending.waiting && !g_pending.delivered)
        return ShareResult::NotDelivered;
    return ShareResult::Shared;
}

} // namespace bvxtolva
