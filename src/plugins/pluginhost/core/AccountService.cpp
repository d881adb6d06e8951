// The program's account service: the online service's login request, the stored login of the
// settings key, and the user id in the secret store (the online client's own calls).
#include "Account.h"

#include "framework/WebAuthenticator.h"
#include "platform/TempFiles.h"
#include "platform/TextCodec.h"
#include "webclient/Connection.h"
#include "webclient/RestJSON.h"
#include "webclient/ServiceSettings.h"
#include "webclient/WebClientUtils.h"

#include <fstream>
#include <iterator>

namespace bvxhost {

std::wstring LoginReply::reply() const
{
    return m_text;
}

void LoginReply::onReply(int, const wchar_t* text)
{
    m_text = text ? text : L"";
}

namespace {

using bvxweb::WebClientUtils;
namespace value = bvxweb::value;

std::wstring storedText(const wchar_t* name)
{
    std::wstring text;
    WebClientUtils::readPreferences(bvxweb::kTolvaKey, name, text);
    return WebClientUtils::getString(text.c_str());
}

class OnlineAccountService : public IAccountService {
public:
    bool isConnected() override { return bvxweb::isInternetConnected() == bvx::Success; }
    bool isLoggedIn() override
    {
        std::wstring name, id;
        WebClientUtils::getActiveUser(name, id);
        return !name.empty() && !id.empty();
    }
    std::wstring firstName() override { return storedText(value::kFirstName); }
    std::wstring lastName() override { return storedText(value::kLastName); }
    int login(const std::wstring& user, const std::wstring& password) override
    {
        if (!bvxweb::APIUtils::isConfigured())
            return bvx::Failure;
        LoginTolva command;
        const bvx::ErrorCode code = command.execute(user, password);
        if (code != bvx::Success)
            return code;
        std::wstring first, last, id;
        const std::wstring reply = bvxweb::RestJSON::withoutNull(command.reply());
        if (reply.empty() || !bvxweb::RestJSON::getLoginApiData(reply, first, last, id) || id.empty())
            return bvx::EmptyLogin;
        // The user id is the login's credential: it goes to the secret store only.
        if (!WebClientUtils::storeUserId(id))
            return bvx::Failure;
        using bvxweb::PrefText;
        WebClientUtils::writePreferences(bvxweb::kTolvaKey, value::kUserName, user, PrefText);
        WebClientUtils::writePreferences(bvxweb::kTolvaKey, value::kFirstName, first, PrefText);
        WebClientUtils::writePreferences(bvxweb::kTolvaKey, value::kLastName, last, PrefText);
        WebClientUtils::writePreferences(bvxweb::kTolvaKey, value::kNotification, L"LOGGED_IN", PrefText);
        WebClientUtils::writePreferences(bvxweb::kTolvaKey, value::kUserRemember, L"1", bvxweb::PrefBinary);
        return bvx::Success;
    }
    void logout() override { WebClientUtils::clearStoredLogin(); }
};

} // namespace

bvx::ErrorCode LoginTolva::execute(const std::wstring& user, const std::wstring& password)
{
    m_reply.clear();
    // The reply carries the user id: it lands in a private temporary file, removed at once.
    const std::string file = bvxsys::createTempFile(".reply");
    if (file.empty())
        return bvx::Failure;
    bvx::TolvaInfo info;
    info.file = bvxsys::fromUtf8(file);
    info.params = WebClientUtils::requestTokens(L"/Api/LoginDesktop/");
    info.params.push_back(WebClientUtils::createToken(L"username", user));
    info.params.push_back(WebClientUtils::createToken(L"password", password));
    LoginReply updator;
    const bvx::ErrorCode code = bvx::Authenticator(bvxweb::APIUtils::rootUrl()).login(info, &updator);
    bvxsys::removeTempFile(file);
    if (code == bvx::Success)
        m_reply = updator.reply();
    return code;
}

std::shared_ptr<IAccountService> defaultAccountService()
{
    return std::make_shared<OnlineAccountService>();
}

} // namespace bvxhost
