// The start page's account link: whether a user is logged in, the login with its checks and
// messages, and the log-out.
#pragma once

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
// Empty when the user is logged in, else the message to show.
std::wstring runLogin(IAccountService& service, std::wstring& user, std::wstring& password);

} // namespace bvxhost
