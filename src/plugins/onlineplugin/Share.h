// Sharing the open model by link: the service gives a web link to the model (which lies in the
// user's Dropbox folder), the application writes a picture of the view, and once the picture
// exists the link goes out in a mail with the picture attached.
#pragma once

#include "Login.h"

#include "framework/Handles.h"
#include "framework/MailFunctor.h"

#include <functional>
#include <memory>
#include <string>

namespace bvx {
class IApplication;
}

namespace bvxtolva {

class SCTolva;

using ShareAPIUpdator = ReplyKeeper;

// "/Api/ShareFile/" with the user name, the model's file name and "fileID" "NULL"; the reply
// file as the login's.
class ShareApi : public bvxweb::ILogin {
public:
    explicit ShareApi(std::shared_ptr<SCTolva> account);
    bvx::ErrorCode execute(const std::wstring& userName, const std::wstring& fileName) override;
    std::wstring reply() const { return m_reply; }
    // Why a failed request failed, and its HTTP status.
    bvx::Authenticator::Why why() const { return m_why; }
    int httpStatus() const { return m_status; }

private:
    std::shared_ptr<SCTolva> m_account;
    ShareAPIUpdator m_updator;
    bvx::ErrorCode m_result = bvx::Failure;
    std::wstring m_reply;
    bvx::Authenticator::Why m_why = bvx::Authenticator::Why::None;
    int m_status = 0;
};

// What the exchange with the service gave, each failure with a message of its own.
enum class ShareFailure {
    None,          // the link came
    NoRequest,     // the service is not configured or the user has no folder: nothing was sent
    TimedOut,      // the service did not answer in time
    HttpError,     // the service answered with an HTTP error status
    Garbage,       // the reply is no share answer
    TooLarge,      // the reply was larger than any share answer and was not read
    Unreachable,   // the transfer failed (no connection, refused, broken)
    NoLink,        // a share answer without a link: the file is not in the synchronised folder
    Stopped,       // the user stopped the share
};
struct ShareReply {
    ShareFailure failure = ShareFailure::NoRequest;
    int httpStatus = 0;
    std::wstring link;
};

// The exchange with the service for the model file fileName of userName; any thread.
ShareReply requestShareLink(const std::shared_ptr<SCTolva>& account, const std::wstring& userName,
                            const std::wstring& fileName);
// The status text of a failed share.
std::wstring shareFailureText(const ShareReply& reply);

// The share mail: no recipient (the user picks one), subject, body and the picture.
class TolvaMail : public bvx::IMailFunctor {
public:
    TolvaMail(const wchar_t* to, const wchar_t* subjectSuffix, const wchar_t* attachment, const std::wstring& subject,
              const std::wstring& body);
    const wchar_t* generateMailTo() override { return orNull(m_to); }
    const wchar_t* generateSubject() override { return orNull(m_subject); }
    const wchar_t* generateBody() override { return orNull(m_body); }
    const wchar_t* generateAttachement() override { return orNull(m_attachment); }

private:
    static const wchar_t* orNull(const std::wstring& s) { return s.empty() ? nullptr : s.c_str(); }
    std::wstring m_to, m_subject, m_body, m_attachment;
};

enum class ShareResult {
    Shared,        // the link came; the picture and the mail follow (or were done)
    NoLink,        // no model, a failed request or a reply without a link
    NotDelivered,  // the picture or the mail failed (its status text is shown)
};

// Shares the application's document for the account's user; window is the window the mail
// program's hand-over is tied to. The exchange runs on the calling thread.
ShareResult shareDocument(const std::shared_ptr<bvx::IApplication>& app, const std::shared_ptr<SCTolva>& account,
                          bvx::HWND window);

// The same off the UI thread: the exchange runs on the program's loader thread while the status
// bar shows its progress and stop button; the picture and the mail follow on the UI thread, or
// the failure's own text is shown. done (when given) gets the outcome on the UI thread. False
// when nothing was started (no model or user, a share already running).
using ShareDone = std::function<void(ShareResult, const ShareReply&)>;
bool startShare(const std::shared_ptr<bvx::IApplication>& app, const std::shared_ptr<SCTolva>& account,
                bvx::HWND window, ShareDone done = {});
// A share started by startShare is running.
bool shareRunning();

// The share mail's subject and body.
std::wstring shareSubject(const std::wstring& userName);
std::wstring shareBody(const std::wstring& userName, const std::wstring& link);

} // namespace bvxtolva
