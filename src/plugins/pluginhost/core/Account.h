// The start page's account link: whether a user is logged in, the login with its checks and
// messages, and the log-out.
#pragma once

#include "framework/WebTransfer.h"

#include <memory>
#include <string>

namespace bvxhost {

// What the link asks of the online account.
class IAccountService {
public:
    virtual ~IAccountService() = default;
    virtual bool isConnected() = 0;
    virtual bool isLoggedIn() = 0;
    // First and last name of the logged-in user (empty when none).
    virtual std::wstring firstName() = 0;
    virtual std::wstring lastName() = 0;
    // The login request; 0 on success (the user's values are then stored), else the error code.
    virtual int login(const std::wstring& user, const std::wstring& password) = 0;
    virtual void logout() = 0;
};

// The reply text of a login request.
class LoginReply : public bvx::IStatusUpdator {
public:
    void onReply(int code, const wchar_t* text) override;
    void onProgress(int, const int&) override {}
    std::wstring reply() const;

private:
    std::wstring m_text;
};

// The login request: "/Api/LoginDesktop/" with the user name and password (over https; the
// query is never logged). Success leaves the reply text in reply().
class LoginTolva {
public:
    bvx::ErrorCode execute(const std::wstring& user, const std::wstring& password);
    const std::wstring& reply() const { return m_reply; }

private:
    std::wstring m_reply;
};

// The program's account service (the online service's settings and secret store).
std::shared_ptr<IAccountService> accountService();
// Tests put their own in place (an empty pointer restores the program's).
void setAccountService(std::shared_ptr<IAccountService> service);

// The message for a failed login code.
std::wstring loginMessage(int code);
// Trims user and password in place and checks them: the message of the first failure, empty
// when they may be sent.
std::wstring checkLoginInput(std::wstring& user, std::wstring& password);
// The name label's text: first and last name joined by a blank when either is set.
std::wstring nameLabel(const std::wstring& first, const std::wstring& last);

// The whole login as the dialog runs it: the connection test, the checks, then the request.
// Empty when the user is logged in, else the message to show (never empty: English when the
// plug-in's table is not loaded).
std::wstring runLogin(IAccountService& service, std::wstring& user, std::wstring& password);

} // namespace bvxhost
