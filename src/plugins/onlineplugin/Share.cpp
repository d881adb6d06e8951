#include "Share.h"

#include "Account.h"
#include "OnlineTexts.h"
#include "plugins/sharecommon/ShareTool.h"

#include "data/SCInfo.h"
#include "framework/FilePath.h"
#include "framework/IApplication.h"
#include "framework/IBackgroundTask.h"
#include "framework/IStatusManager.h"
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
                              m_updator, replyFile, &m_why, &m_status);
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

ShareReply requestShareLink(const std::shared_ptr<SCTolva>& account, const std::wstring& userName,
                            const std::wstring& fileName)
{
    ShareReply out;
    ShareApi api(account);
    using Why = bvx::Authenticator::Why;
    if (api.execute(userName, fileName) != bvx::Success) {
        out.httpStatus = api.httpStatus();
        switch (api.why()) {
        case Why::TimedOut: out.failure = ShareFailure::TimedOut; break;
        case Why::HttpStatus: out.failure = ShareFailure::HttpError; break;
        case Why::TooLarge: out.failure = ShareFailure::TooLarge; break;
        case Why::Transfer: out.failure = ShareFailure::Unreachable; break;
        case Why::None:
        default:
            // Status 200 with an empty body, or nothing sent at all.
            out.failure = api.httpStatus() == 200 ? ShareFailure::Garbage : ShareFailure::NoRequest;
            break;
        }
        return out;
    }
    std::wstring count, sharer;
    if (!bvxweb::RestJSON::getShareApiData(api.reply(), out.link, count, sharer)) {
        out.link.clear();
        out.failure = ShareFailure::Garbage;
    } else {
        out.failure = out.link.empty() ? ShareFailure::NoLink : ShareFailure::None;
    }
    return out;
}

std::wstring shareFailureText(const ShareReply& reply)
{
    switch (reply.failure) {
    case ShareFailure::None: return text(kTextShared);
    case ShareFailure::TimedOut: return text(kTextShareTimedOut);
    case ShareFailure::HttpError: {
        std::wstring t = text(kTextShareHttpError);
        const auto at = t.find(L"%d");
        if (at != std::wstring::npos)
            t.replace(at, 2, std::to_wstring(reply.httpStatus));
        return t;
    }
    case ShareFailure::Garbage: return text(kTextShareGarbage);
    case ShareFailure::TooLarge: return text(kTextShareTooLarge);
    case ShareFailure::Unreachable: return text(kTextShareUnreachable);
    case ShareFailure::Stopped: return text(kTextShareStopped);
    case ShareFailure::NoRequest: return text(kTextFailed);
    case ShareFailure::NoLink:
    default: return text(kTextShareFailed) + bvxweb::serviceSetting(bvxweb::setting::kSupportEmail);
    }
}

namespace {

struct ShareTarget {
    std::wstring fileName, userName;
};

bool shareTarget(const std::shared_ptr<bvx::IApplication>& app, const std::shared_ptr<SCTolva>& account,
                 ShareTarget& target)
{
    if (!app || !account || !account->user)
        return false;
    const auto info = bvx::schema<bvxsg::SCInfo>(app->getDocument());
    if (!info || std::wstring(info->file()).empty())
        return false;
    const bvx::FilePath model(info->file());
    target.fileName = model.getFName() + model.getExt();
    target.userName = account->user->name;
    return true;
}

// The picture of the view, then the mail with the link (UI thread).
ShareResult deliver(const std::shared_ptr<bvx::IApplication>& app, const ShareTarget& target, const std::wstring& link,
                    bvx::HWND window)
{
    // The picture goes to a private folder of its own (never beside the model, where it would
    // replace a file of the user's and be synchronised); the mail program reads it there.
    const std::wstring folder = bvxshare::newOutboxFolder();
    if (folder.empty()) {
        app->setStatusText(text(kTextPictureFailed).c_str());
        return ShareResult::NotDelivered;
    }
    const std::wstring picture = folder + L"/" + target.fileName + L".png";
    g_pending = PendingMail{true, false, shareSubject(target.userName), shareBody(target.userName, link), window};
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

// The exchange as a task of the loader thread. The stop button cancels it: the answer that
// comes (at the latest when the exchange times out) is then dropped.
class ShareTask : public bvx::IBackgroundTask {
public:
    ShareTask(std::shared_ptr<bvx::IApplication> app, std::shared_ptr<SCTolva> account, ShareTarget target,
              bvx::HWND window, ShareDone done)
        : app(std::move(app)), account(std::move(account)), target(std::move(target)), window(window),
          done(std::move(done))
    {
    }
    STATUS run() override
    {
        reply = requestShareLink(account, target.userName, target.fileName);
        return reply.failure == ShareFailure::None ? SUCCESS : FAILED;
    }

    std::shared_ptr<bvx::IApplication> app;
    std::shared_ptr<SCTolva> account;
    ShareTarget target;
    bvx::HWND window;
    ShareDone done;
    ShareReply reply;
};

ShareTask* g_running = nullptr;

void finishShare(bvx::IBackgroundTask* done, bvx::IApplication*)
{
    std::unique_ptr<ShareTask> task(static_cast<ShareTask*>(done));
    if (g_running == task.get())
        g_running = nullptr;
    bvx::IStatusManager* status = task->app->getStatusManager();
    const bool stopped = task->isCancelled() || (status && status->isCancelled());
    if (status) {
        status->showProgress(false, false);
        status->reset();
    }
    ShareResult result = ShareResult::NoLink;
    if (stopped)
        task->reply.failure = ShareFailure::Stopped;
    if (task->reply.failure == ShareFailure::None)
        result = deliver(task->app, task->target, task->reply.link, task->window);
    else
        task->app->setStatusText(shareFailureText(task->reply).c_str());
    if (task->done)
        task->done(result, task->reply);
}

} // namespace

bool shareRunning() { return g_running != nullptr; }

bool startShare(const std::shared_ptr<bvx::IApplication>& app, const std::shared_ptr<SCTolva>& account,
                bvx::HWND window, ShareDone done)
{
    ShareTarget target;
    if (g_running || !shareTarget(app, account, target))
        return false;
    auto* task = new ShareTask(app, account, target, window, std::move(done));
    task->callback = &finishShare;
    g_running = task;
    if (bvx::IStatusManager* status = app->getStatusManager()) {
        status->reset();
        status->showProgress(true, false);
    }
    std::wstring progress = text(kTextSharing);
    const auto at = progress.find(L"%s");
    if (at != std::wstring::npos)
        progress.replace(at, 2, target.fileName);
    app->setStatusText(progress.c_str());
    app->postBackgroundTask(task, &finishShare);
    return true;
}

ShareResult shareDocument(const std::shared_ptr<bvx::IApplication>& app, const std::shared_ptr<SCTolva>& account,
                          bvx::HWND window)
{
    ShareTarget target;
    if (!shareTarget(app, account, target))
        return ShareResult::NoLink;
    const ShareReply reply = requestShareLink(account, target.userName, target.fileName);
    if (reply.failure != ShareFailure::None)
        return ShareResult::NoLink;
    return deliver(app, target, reply.link, window);
}

} // namespace bvxtolva
