// Sharing the open model by link: the service gives a web link to the model (which lies in the
// user's Dropbox folder), the application writes a picture of the view, and once the picture
// exists the link goes out in a mail with the picture attached.
#pragma once

#include "Login.h"

#include "framework/Handles.h"
#include "framework/MailFunctor.h"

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

private:
    std::shared_ptr<SCTolva> m_account;
    ShareAPIUpdator m_updator;
    bvx::ErrorCode m_result = bvx::Failure;
    std::wstring m_reply;
};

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
// program's hand-over is tied to.
ShareResult shareDocument(const std::shared_ptr<bvx::IApplication>& app, const std::shared_ptr<SCTolva>& account,
                          bvx::HWND window);

// The share mail's subject and body.
std::wstring shareSubject(const std::wstring& userName);
std::wstring shareBody(const std::wstring& userName, const std::wstring& link);

} // namespace bvxtolva
