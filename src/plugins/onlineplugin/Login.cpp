#include "Login.h"

#include "Account.h"
#include "OnlineTexts.h"

#include "platform/TextCodec.h"
#include "webclient/Connection.h"
#include "webclient/RestJSON.h"
#include "webclient/ServiceSettings.h"
#include "webclient/UserInfo.h"
#include "webclient/WebClientUtils.h"

#include "framework/WebAuthenticator.h"

#include <cwctype>
#include <unistd.h>

namespace bvxtolva {

using bvxweb::WebClientUtils;

void ReplyKeeper::onReply(int, const wchar_t* text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_text = text ? text : L"";
}

std::wstring ReplyKeeper::text() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_text;
}

LoginTolva::LoginTolva(std::shared_ptr<SCTolva> account) : m_account(std::move(account)) {}

bvx::ErrorCode requestForUser(const std::wstring& userName, const wchar_t* path, const bvx::RequestParams& more,
                              ReplyKeeper& updator, std::wstring& replyFile, bvx::Authenticator::Why* why, int* status)
{
    const std::wstring folder = bvxweb::Directories::GetUserDirectoryDetails(userName, L"");
    if (folder.empty() || !bvxweb::APIUtils::isConfigured())
        return bvx::Failure;
    replyFile = folder + L"/authkey";
    bvxweb::createEmptyFile(replyFile);
    bvx::RequestParams params = WebClientUtils::requestTokens(path);
    params.push_back(WebClientUtils::createToken(L"username", userName));
    params.insert(params.end(), more.begin(), more.end());
    bvx::Authenticator client(bvxweb::APIUtils::rootUrl());
    const bvx::ErrorCode result = client.login({replyFile, params}, &updator);
    if (why)
        *why = client.why();
    if (status)
        *status = client.httpStatus();
    if (result != bvx::Success) {
        ::unlink(bvxsys::toUtf8(replyFile).c_str());
        ::rmdir(bvxsys::toUtf8(folder).c_str());   // only when empty
    }
    return result;
}

bvx::ErrorCode LoginTolva::execute(const std::wstring& email, const std::wstring& password)
{
    m_result = requestForUser(email, L"/Api/LoginDesktop/", {WebClientUtils::createToken(L"password", password)},
                              m_updator, m_file);
    if (m_result != bvx::Success)
        return m_result;
    if (m_account && m_account->user)
        m_account->user->name = email;
    m_reply = m_updator.text();
    return m_result;
}

unsigned int errorText(bvx::ErrorCode code)
{
    switch (code) {
    case bvx::WrongLogin:
    case bvx::EmptyLogin: return kTextBadLogin;
    case bvx::NetworkError: return kTextNetworkError;
    case bvx::TimeOut: return kTextTimeOut;
    case bvx::ServerError: return kTextServerError;
    case bvx::NoConnection: return kTextCheckNetwork;
    default: return kTextFailed;
    }
}

std::wstring trimmed(const std::wstring& text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && std::iswspace(text[b]))
        ++b;
    while (e > b && std::iswspace(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

unsigned int checkLoginInput(const std::wstring& email, const std::wstring& password)
{
    if (email.empty())
        return kTextEnterEmail;
    if (password.empty())
        return kTextEnterPassword;
    if (email.find(L'@') == std::wstring::npos || email.find(L'.') == std::wstring::npos)
        return kTextBadLogin;
    if (!bvxweb::isPlainName(email))
        return kTextNameRefused;   // the address names the user's folder
    return 0;
}

LoginOutcome runLogin(const std::shared_ptr<SCTolva>& account, std::wstring email, std::wstring password,
                      bool remember)
{
    LoginOutcome out;
    if (WebClientUtils::isInternetConnected() == bvx::NoConnection) {
        out.message = kTextCheckNetwork;
        return out;
    }
    email = trimmed(email);
    password = trimmed(password);
    if ((out.message = checkLoginInput(email, password)) != 0)
        return out;
    if (!bvxweb::APIUtils::isConfigured()) {
        out.message = kTextNotConfigured;
        return out;
    }
    LoginTolva login(account);
    const bvx::ErrorCode result = login.execute(email, password);
    if (result != bvx::Success) {
        out.message = errorText(result);
        return out;
    }
    std::wstring first, last, id;
    const std::wstring reply = login.reply();
    const bool parsed = reply.empty() || bvxweb::RestJSON::getLoginApiData(bvxweb::RestJSON::withoutNull(reply), first,
                                                                          last, id);
    // The reply file has served its turn.
    ::unlink(bvxsys::toUtf8(login.replyFile()).c_str());
    if (!parsed) {
        out.message = kTextFailed;
        return out;
    }
    if (!account || !account->user) {
        out.message = kTextBadLogin;
        return out;
    }
    if (id.empty())
        return out;   // no user id: the dialog stays open
    *account->user = bvxweb::UserInfo(email.c_str(), id.c_str());
    const std::wstring key = bvxweb::kTolvaKey;
    WebClientUtils::writePreferences(key, bvxweb::value::kUserName, email, bvxweb::PrefText);
    WebClientUtils::storeUserId(id);
    WebClientUtils::writePreferences(key, bvxweb::value::kNotification, L"LOGGED_IN", bvxweb::PrefText);
    WebClientUtils::writePreferences(key, bvxweb::value::kFirstName, first, bvxweb::PrefText);
    WebClientUtils::writePreferences(key, bvxweb::value::kLastName, last, bvxweb::PrefText);
    if (remember)
        WebClientUtils::writePreferences(key, bvxweb::value::kUserRemember, L"1", bvxweb::PrefBinary);
    out.loggedIn = true;
    return out;
}

} // namespace bvxtolva
