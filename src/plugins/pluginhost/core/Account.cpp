#include "Account.h"

#include "HostTexts.h"

#include <cwctype>
#include <mutex>

namespace bvxhost {

namespace {

std::mutex g_mutex;
std::shared_ptr<IAccountService> g_service;

void trim(std::wstring& s)
{
    std::size_t a = 0, b = s.size();
    while (a < b && std::iswspace(s[a]))
        ++a;
    while (b > a && std::iswspace(s[b - 1]))
        --b;
    s = s.substr(a, b - a);
}

} // namespace

std::shared_ptr<IAccountService> defaultAccountService();

std::shared_ptr<IAccountService> accountService()
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_service)
        g_service = defaultAccountService();
    return g_service;
}

void setAccountService(std::shared_ptr<IAccountService> service)
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_service = std::move(service);
}

std::wstring loginMessage(int code)
{
    switch (code) {
    case 2:
    case 14: return hostLabel(IDS_WRONG_LOGIN, L"The email or password you entered is incorrect.");
    case 3: return hostLabel(IDS_NETWORK_ERROR, L"Network Error");
    case 4: return hostLabel(IDS_TIMEOUT, L"TimeOut");
    case 5: return hostLabel(IDS_SERVER_ERROR, L"Internal Server Error");
    case 6: return hostLabel(IDS_NO_NETWORK, L"Check your network connection");
    default: return hostLabel(IDS_FAILED, L"Failed");
    }
}

std::wstring checkLoginInput(std::wstring& user, std::wstring& password)
{
    trim(user);
    trim(password);
    if (user.empty())
        return hostLabel(IDS_ENTER_ADDRESS, L"Enter your email address.");
    if (password.empty())
        return hostLabel(IDS_ENTER_PASSWORD, L"Enter your password");
    if (user.find(L'@') == std::wstring::npos || user.find(L'.') == std::wstring::npos)
        return hostLabel(IDS_WRONG_LOGIN, L"The email or password you entered is incorrect.");
    return {};
}

std::wstring nameLabel(const std::wstring& first, const std::wstring& last)
{
    return first.empty() && last.empty() ? std::wstring() : first + L" " + last;
}

std::wstring runLogin(IAccountService& service, std::wstring& user, std::wstring& password)
{
    if (!service.isConnected())
        return hostLabel(IDS_NO_NETWORK, L"Check your network connection");
    const std::wstring problem = checkLoginInput(user, password);
    if (!problem.empty())
        return problem;
    const int code = service.login(user, password);
    return code == 0 ? std::wstring() : loginMessage(code);
}

} // namespace bvxhost
