#include "Account.h"
#include "HostTestSupport.h"

#include <gtest/gtest.h>

using namespace bvxhost;

namespace {

struct FakeAccount : IAccountService {
    bool connected = true;
    int answer = 0;
    int requests = 0;
    std::wstring user, password;
    bool isConnected() override { return connected; }
    bool isLoggedIn() override { return false; }
    std::wstring firstName() override { return {}; }
    std::wstring lastName() override { return {}; }
    int login(const std::wstring& u, const std::wstring& p) override
    {
        ++requests;
        user = u;
        password = p;
        return answer;
    }
    void logout() override {}
};

} // namespace

TEST(Account, LoginInputIsCheckedBeforeAnyRequest)
{
    hosttest::loadHostTexts();
    const struct {
        const wchar_t* user;
        const wchar_t* password;
        const wchar_t* message;
    } cases[] = {
        {L"", L"", L"Enter your email address."},
        {L"  ", L"secret", L"Enter your email address."},
        {L"a@b.c", L"   ", L"Enter your password"},
        {L"a@bc", L"secret", L"The email or password you entered is incorrect."},
        {L"ab.c", L"secret", L"The email or password you entered is incorrect."},
        {L"a.b@c", L"secret", L""},
        {L" a@b.c ", L" secret ", L""},
    };
    for (const auto& c : cases) {
        FakeAccount account;
        std::wstring user = c.user, password = c.password;
        EXPECT_EQ(runLogin(account, user, password), c.message) << c.user;
        EXPECT_EQ(account.requests, *c.message ? 0 : 1) << c.user;
        if (account.requests) {
            EXPECT_EQ(account.user.find(L' '), std::wstring::npos);
            EXPECT_EQ(account.password, L"secret");
        }
    }
    FakeAccount offline;
    offline.connected = false;
    std::wstring user = L"a@b.c", password = L"x";
    EXPECT_EQ(runLogin(offline, user, password), L"Check your network connection");
    EXPECT_EQ(offline.requests, 0);
}

TEST(Account, FailedLoginsAreExplainedAndNamesLabelled)
{
    hosttest::loadHostTexts();
    const std::pair<int, const wchar_t*> codes[] = {
        {1, L"Failed"}, {2, L"The email or password you entered is incorrect."}, {3, L"Network Error"},
        {4, L"TimeOut"}, {5, L"Internal Server Error"}, {6, L"Check your network connection"},
        {14, L"The email or password you entered is incorrect."}, {9, L"Failed"}};
    for (const auto& [code, text] : codes) {
        FakeAccount account;
        account.answer = code;
        std::wstring user = L"a@b.c", password = L"x";
        EXPECT_EQ(runLogin(account, user, password), text) << code;
    }
    EXPECT_EQ(nameLabel(L"Ada", L"Lovelace"), L"Ada Lovelace");
    EXPECT_EQ(nameLabel(L"Ada", L""), L"Ada ");
    EXPECT_EQ(nameLabel(L"", L"Lovelace"), L" Lovelace");
    EXPECT_EQ(nameLabel(L"", L""), L"");
}
