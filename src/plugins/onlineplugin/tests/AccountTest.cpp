// The account rules without windows: restoring and following the stored login, the command
// states by login and Dropbox folder, the notification rows and the login checks.
#include "Account.h"
#include "AlertWindow.h"
#include "Login.h"
#include "Notifications.h"
#include "OnlineTexts.h"

#include "platform/DataFolder.h"
#include "platform/Registry.h"
#include "platform/TextCodec.h"
#include "webclient/Json.h"
#include "webclient/SecretStore.h"
#include "webclient/ServiceSettings.h"
#include "webclient/UserInfo.h"
#include "webclient/WebClientUtils.h"
#include "webclient/WebRecords.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>

using namespace bvxtolva;
using bvxweb::WebClientUtils;
namespace fs = std::filesystem;

namespace {

// The plug-in's texts come from its module, found among the loaded ones by file name.
const bool kModule = ::dlopen(BVX_BIN_DIR "/plugins/gui/onlineplugin.so", RTLD_NOW | RTLD_LOCAL) != nullptr;

class AccountTest : public testing::Test {
protected:
    void SetUp() override { bvxweb::setSecretStore(bvxweb::makeSessionSecretStore()); }
    void TearDown() override { bvxweb::setSecretStore(nullptr); }
    static void store(const std::wstring& name, const std::wstring& id, const wchar_t* remember)
    {
        if (!name.empty())
            WebClientUtils::writePreferences(bvxweb::kTolvaKey, bvxweb::value::kUserName, name, bvxweb::PrefText);
        if (!id.empty())
            WebClientUtils::storeUserId(id);
        if (remember)
            WebClientUtils::writePreferences(bvxweb::kTolvaKey, bvxweb::value::kUserRemember, remember,
                                             bvxweb::PrefBinary);
    }
};

} // namespace

TEST_F(AccountTest, ARestoredLoginNeedsToBeRememberedAndComplete)
{
    struct Case {
        const wchar_t* remember;   // null: no value
        std::wstring name, id;
        Restore expected;
    } cases[] = {
        {L"1", L"ann@example.com", L"U1", Restore::LogIn},
        {L"1", L"ann", L"U1", Restore::StayOut},
        {L"1", L"ann@example.com", L"", Restore::StayOut},
        {L"0", L"ann", L"U1", Restore::RemoveStored},
        {nullptr, L"ann@example.com", L"U1", Restore::RemoveStored},
        {nullptr, L"", L"U1", Restore::RemoveStored},
        {nullptr, L"", L"", Restore::StayOut},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(restoreDecision(c.remember && std::wstring(c.remember) == L"1", c.name, c.id), c.expected)
            << bvxsys::toUtf8(c.name) << " " << bvxsys::toUtf8(c.id);
    }

    // Applied: a remembered login fills the account; one that was not is removed.
    store(L"ann@example.com", L"U1", L"1");
    SCTolva account;
    EXPECT_TRUE(restoreLogin(account));
    EXPECT_EQ(account.user->name, L"ann@example.com");
    EXPECT_TRUE(account.isLoggedIn());

    WebClientUtils::deletePreference(bvxweb::kTolvaKey, bvxweb::value::kUserRemember);
    WebClientUtils::writePreferences(bvxweb::kTolvaKey, bvxweb::value::kFirstName, L"Ann", bvxweb::PrefText);
    const bvxweb::UserInfo stored(L"ann@example.com", L"U1");
    std::ofstream(bvxsys::toUtf8(stored.getNotifFilePath())) << "[{\"MSG\":\"m\",\"TimeStamp\":1}]";
    SCTolva second;
    EXPECT_FALSE(restoreLogin(second));
    EXPECT_FALSE(second.isLoggedIn());
    std::wstring name, id;
    WebClientUtils::getActiveUser(name, id);
    EXPECT_EQ(name + id, L"");
    std::wstring first;
    EXPECT_EQ(WebClientUtils::readPreferences(bvxweb::kTolvaKey, bvxweb::value::kFirstName, first), 2);
    EXPECT_EQ(fs::file_size(bvxsys::toUtf8(stored.getNotifFilePath())), 0u) << "notifications cleared";
}

TEST_F(AccountTest, SyncFollowsTheStoredLogin)
{
    struct Case {
        std::wstring accountName, accountId, storedName, storedId;
        Sync expected;
    } cases[] = {
        {L"ann@x.y", L"U1", L"", L"", Sync::LogOut},
        {L"ann@x.y", L"U1", L"ann", L"U1", Sync::LogOut},
        {L"", L"", L"", L"", Sync::Nothing},
        {L"", L"", L"bo@x.y", L"U2", Sync::TakeStored},
        {L"ann@x.y", L"", L"bo@x.y", L"U2", Sync::TakeStored},
        {L"ann@x.y", L"U1", L"bo@x.y", L"U2", Sync::Nothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(syncDecision(c.accountName, c.accountId, c.storedName, c.storedId), c.expected)
            << bvxsys::toUtf8(c.accountName + L"|" + c.storedName);
}

TEST_F(AccountTest, ShareStateByLoginAndDropboxFolder)
{
    const std::string home = std::getenv("HOME");
    const std::wstring box = bvxsys::fromUtf8(home) + L"/Dropbox";
    const std::wstring inside = box + L"/parts/gear.prt";
    const std::wstring outside = L"/models/gear.prt";

    // No info.json: no Dropbox folder, so every folder passes.
    EXPECT_EQ(dropboxFolder(), L"");
    struct Case {
        bool loggedIn;
        const std::wstring* model;
        bool withInfo;
        bool share, item;
    } cases[] = {
        {false, &inside, true, true, true},  {false, &outside, true, true, true},
        {true, &inside, true, true, true},   {true, &outside, true, false, false},
        {true, &outside, false, true, true}, {false, &outside, false, true, true},
    };
    for (const Case& c : cases) {
        const std::wstring dropbox = c.withInfo ? box : L"";
        EXPECT_EQ(shareEnabled(c.loggedIn, *c.model, dropbox), c.share) << c.loggedIn << bvxsys::toUtf8(*c.model);
        EXPECT_EQ(shareItemEnabled(c.loggedIn, *c.model, dropbox), c.item) << c.loggedIn << bvxsys::toUtf8(*c.model);
    }
    EXPECT_FALSE(shareItemEnabled(false, L"", box)) << "no model path";
    EXPECT_TRUE(shareEnabled(false, L"", box));

    fs::create_directories(home + "/.dropbox");
    std::ofstream(home + "/.dropbox/info.json") << "{\"personal\": {\"path\": \"" << bvxsys::toUtf8(box)
                                                << "/\", \"host\": 5}}";
    EXPECT_EQ(dropboxFolder(), box);
    EXPECT_FALSE(shareEnabled(true, box + L"x/gear.prt", dropboxFolder())) << "a sibling folder is outside";
}

TEST_F(AccountTest, NotificationRowsOfTheStoredUser)
{
    Json two(L"[{\"MSG\":\"New model shared\",\"TimeStamp\":\" 2026-01-02 10:00 \"},"
             L"{\"MSG\":\"Welcome\",\"TimeStamp\":\"2026-01-01\"}]");
    NotificationRows rows;
    parseNotifications(two, rows);
    std::vector<std::wstring> texts;
    for (const auto& r : rows)
        texts.push_back(r->message + L"|" + r->timeStamp);
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"|", L"New model shared|", L"2026-01-02 10:00|", L"|", L"Welcome|",
                                                 L"2026-01-01|", L"|"}));
    EXPECT_TRUE(two.text().empty());

    Json empty(L"[{\"MSG\":\"\",\"TimeStamp\":\"x\"}]");
    rows.clear();
    parseNotifications(empty, rows);
    EXPECT_EQ(rows.size(), 1u) << "the leading blank row only";

    EXPECT_TRUE(loadNotifications().empty()) << "nobody stored";
    ASSERT_TRUE(kModule);
    EXPECT_EQ(alertText(), L"No notifications at this moment");
    store(L"ann@example.com", L"U1", L"1");
    const std::wstring folder = bvxweb::Directories::GetUserDirectoryDetails(L"ann@example.com", L"");
    std::ofstream(bvxsys::toUtf8(folder + L"/notif")) << "[{\"MSG\":\"Hello \xc3\xa9\",\"TimeStamp\":\"t\"}]";
    rows = loadNotifications();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1]->message, L"Hello \u00e9");
    EXPECT_EQ(alertText(), L"Hello \u00e9\nt") << "the messages and their times, one a line";
}

TEST(LoginChecks, InputAndErrorTexts)
{
    struct Input {
        std::wstring email, password;
        unsigned int message;
    } inputs[] = {
        {L"", L"", kTextEnterEmail},
        {L"", L"pw", kTextEnterEmail},
        {L"ann@example.com", L"", kTextEnterPassword},
        {L"ann@example", L"pw", kTextBadLogin},
        {L"ann.example.com", L"pw", kTextBadLogin},
        {L"../ann@example.com", L"pw", kTextNameRefused},
        {L"ann/x@example.com", L"pw", kTextNameRefused},
        {L"ann@example.com", L"pw", 0},
    };
    for (const Input& c : inputs)
        EXPECT_EQ(checkLoginInput(c.email, c.password), c.message) << bvxsys::toUtf8(c.email);
    EXPECT_EQ(trimmed(L" \t ann@x.y \n"), L"ann@x.y");

    struct Error {
        bvx::ErrorCode code;
        unsigned int message;
    } errors[] = {{bvx::Failure, kTextFailed},          {bvx::WrongLogin, kTextBadLogin},
                  {bvx::NetworkError, kTextNetworkError}, {bvx::TimeOut, kTextTimeOut},
                  {bvx::ServerError, kTextServerError},   {bvx::NoConnection, kTextCheckNetwork},
                  {bvx::EmptyLogin, kTextBadLogin},       {bvx::EmptyReply, kTextFailed}};
    for (const Error& e : errors)
        EXPECT_EQ(errorText(e.code), e.message) << int(e.code);

    ASSERT_TRUE(kModule);
    EXPECT_EQ(text(kTextBadLogin), L"The email or password you entered is incorrect.");
    EXPECT_EQ(text(kTextShareGreeting), L"Hi,\n\n");
}
