// Logging in to the online service: the login request, and the checks and stores around it
// that the login dialog runs. The password travels only in the request's query, over https,
// and is never logged or stored. The user id of a good login goes to the secret store, the
// other values of the login to the settings key.
#pragma once

#include "framework/WebAuthenticator.h"
#include "framework/WebTransfer.h"
#include "webclient/WebCommands.h"

#include <memory>
#include <mutex>
#include <string>

namespace bvxtolva {

class SCTolva;

// Keeps the reply text of a request.
class ReplyKeeper : public bvx::IStatusUpdator {
public:
    void onReply(int code, const wchar_t* text) override;
    void onProgress(int, const int&) override {}
    std::wstring text() const;

private:
    mutable std::mutex m_mutex;
    std::wstring m_text;
};
using LoginStatusUpdator = ReplyKeeper;

// Sends the request path with the tokens "username" = userName and then more, from the user's
// folder: its reply file "authkey" (replyFile) is made empty first and, after a failure,
// removed with the folder when that is empty. A user name that names no folder, or an
// unconfigured service, is a failure with nothing sent.
// A failed request's reason, when asked for, in why (and the HTTP status in status).
bvx::ErrorCode requestForUser(const std::wstring& userName, const wchar_t* path, const bvx::RequestParams& more,
                              ReplyKeeper& updator, std::wstring& replyFile,
                              bvx::Authenticator::Why* why = nullptr, int* status = nullptr);

// "/Api/LoginDesktop/" with the user name and password. The reply file "authkey" in the user's
// folder is made empty first; after a failure it and an empty user folder are removed. On
// success the account's user name is the address, and reply() the service's answer.
class LoginTolva : public bvxweb::ILogin {
public:
    explicit LoginTolva(std::shared_ptr<SCTolva> account);
    bvx::ErrorCode execute(const std::wstring& email, const std::wstring& password) override;
    std::wstring reply() const { return m_reply; }
    const std::wstring& replyFile() const { return m_file; }

private:
    std::shared_ptr<SCTolva> m_account;
    LoginStatusUpdator m_updator;
    bvx::ErrorCode m_result = bvx::Failure;
    std::wstring m_reply;
    std::wstring m_file;
};

// The text id for a failed request.
unsigned int errorText(bvx::ErrorCode code);

// The text id for what is wrong with the typed values (already trimmed), 0 when nothing is.
unsigned int checkLoginInput(const std::wstring& email, const std::wstring& password);

// The whole login as the dialog runs it: connection, input, service, reply, stored values.
struct LoginOutcome {
    bool loggedIn = false;
    unsigned int message = 0;   // text id for the dialog's message line; 0: none
};
LoginOutcome runLogin(const std::shared_ptr<SCTolva>& account, std::wstring email, std::wstring password,
                      bool remember);

// White space removed at both ends.
std::wstring trimmed(const std::wstring& text);

} // namespace bvxtolva
