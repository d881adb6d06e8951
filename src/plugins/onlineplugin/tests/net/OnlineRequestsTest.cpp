// Login and share against the loopback server: the requests as the service gets them, what a
// login stores and removes, the error texts, and the share mail handed to a stand-in
// xdg-email once the picture exists.
#include "Account.h"
#include "Login.h"
#include "OnlineTexts.h"
#include "Share.h"
#include "TolvaPlugin.h"

#include "data/SCInfo.h"
#include "framework/HintCodes.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/Hint.h"
#include "data/SchemaIds.h"
#include "platform/DataFolder.h"
#include "platform/Limits.h"
#include "platform/Registry.h"
#include "platform/TextCodec.h"
#include "webclient/UserInfo.h"

#include "../support/OnlineFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

using namespace bvxtolva;
using bvxweb::WebClientUtils;

namespace {

using namespace onlinetest;

const bool kModule = ::dlopen(BVX_BIN_DIR "/plugins/gui/onlineplugin.so", RTLD_NOW | RTLD_LOCAL) != nullptr;

class OnlineRequestsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kModule);
        app->info->setFile((bvxsys::fromUtf8(std::string(std::getenv("HOME"))) + L"/Dropbox/parts/gear box.prt").c_str());
    }
    // Settings and stand-ins as at the start of a test.
    void restart()
    {
        service.reset();
        service = std::make_unique<OnlineService>();
    }

    std::unique_ptr<OnlineService> service = std::make_unique<OnlineService>();
    MailStub mailer;
    std::shared_ptr<PictureApp> app = std::make_shared<PictureApp>();
    const std::string password = service->password;
    const fs::path record = mailer.record;
};

} // namespace

TEST_F(OnlineRequestsTest, ALoginSendsTheTokensInOrderAndStoresTheLogin)
{
    auto account = std::make_shared<SCTolva>();
    const LoginOutcome out = runLogin(account, L"  ann@example.com ", bvxsys::fromUtf8(password), true);
    EXPECT_TRUE(out.loggedIn);
    EXPECT_EQ(out.message, 0u);

    const auto requests = service->server.received();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/Api/LoginDesktop/");
    const std::vector<std::pair<std::string, std::string>> tokens{{"name", "desktop"},
                                                                  {"key", "abc-defg-hijk-lmnopqrs-tuvwx-yz0"},
                                                                  {"username", "ann@example.com"},
                                                                  {"password", password}};
    EXPECT_EQ(requests[0].pairs(), tokens);

    EXPECT_EQ(account->user->name, L"ann@example.com");
    EXPECT_EQ(account->user->id, L"U-77");
    EXPECT_EQ(stored(bvxweb::value::kUserName), L"ann@example.com");
    EXPECT_EQ(stored(bvxweb::value::kFirstName), L"Ann");
    EXPECT_EQ(stored(bvxweb::value::kLastName), L"") << "NULL is removed from the reply";
    EXPECT_EQ(stored(bvxweb::value::kNotification), L"LOGGED_IN");
    EXPECT_EQ(stored(bvxweb::value::kUserRemember), L"1");
    EXPECT_EQ(stored(bvxweb::value::kUserAuthKey), L"<none>") << "the id is no settings value";
    EXPECT_EQ(service->secrets->lookup(bvxweb::value::kUserAuthKey).value_or(L""), L"U-77");
    const std::string settings = read(bvxsys::Registry::storeFile());
    EXPECT_EQ(settings.find("U-77"), std::string::npos);
    EXPECT_EQ(settings.find("w\xc3\xb6rd"), std::string::npos) << "the password is never stored";
    EXPECT_FALSE(fs::exists(bvxsys::userDataFolder() + "/ann@example.com/authkey")) << "removed once parsed";

    // Logging out removes what the login stored.
    logout(*account);
    EXPECT_FALSE(account->isLoggedIn());
    EXPECT_EQ(stored(bvxweb::value::kUserName), L"<none>");
    EXPECT_EQ(stored(bvxweb::value::kUserRemember), L"<none>");
    EXPECT_FALSE(service->secrets->lookup(bvxweb::value::kUserAuthKey));
}

TEST_F(OnlineRequestsTest, RefusedAndFailedLoginsShowTheirTextAndStoreNothing)
{
    struct Case {
        const char* what;
        std::wstring email, password;
        std::function<void()> prepare;
        unsigned int message;
        std::size_t requests;   // sent by this case
    } cases[] = {
        {"no network", L"ann@example.com", L"x", [] { bvxweb::setConnectionProbe([] { return false; }); },
         kTextCheckNetwork, 0},
        {"both empty", L" ", L"", [] {}, kTextEnterEmail, 0},
        {"no dot", L"ann@example", L"x", [] {}, kTextBadLogin, 0},
        {"climbing name", L"../ann@example.com", L"x", [] {}, kTextNameRefused, 0},
        {"not configured", L"ann@example.com", L"x",
         [] { bvxweb::setServiceSetting(bvxweb::setting::kApiKey, L""); }, kTextNotConfigured, 0},
        {"plain http elsewhere", L"ann@example.com", L"x",
         [] { bvxweb::setServiceSetting(bvxweb::setting::kServiceUrl, L"http://service.example.com/"); },
         kTextNotConfigured, 0},
        {"wrong password: empty reply", L"ann@example.com", L"wrong", [] {}, kTextBadLogin, 1},
        {"server error", L"ann@example.com", L"x",
         [this] { service->answer(500, "internal"); },
         kTextFailed, 1},
        {"malformed reply", L"ann@example.com", L"x",
         [this] { service->answer(200, "<html>proxy</html>"); }, kTextFailed, 1},
        {"reply without user id", L"ann@example.com", L"x",
         [this] { service->answer(200, "{\"FName\":\"Ann\",\"UserID\":\"\"}"); }, 0, 1},
    };
    for (Case& c : cases) {
        restart();
        c.prepare();
        const std::size_t before = service->server.requests().size();
        auto account = std::make_shared<SCTolva>();
        const LoginOutcome out = runLogin(account, c.email, c.password, false);
        EXPECT_FALSE(out.loggedIn) << c.what;
        EXPECT_EQ(out.message, c.message) << c.what;
        EXPECT_EQ(service->server.requests().size() - before, c.requests) << c.what;
        EXPECT_FALSE(account->isLoggedIn()) << c.what;
        EXPECT_EQ(stored(bvxweb::value::kUserName), L"<none>") << c.what;
        EXPECT_FALSE(service->secrets->lookup(bvxweb::value::kUserAuthKey)) << c.what;
        EXPECT_FALSE(fs::exists(bvxsys::userDataFolder() + "/ann@example.com/authkey")) << c.what;
    }
}

TEST_F(OnlineRequestsTest, TheShareMailGoesOutOnceThePictureExists)
{
    auto account = std::make_shared<SCTolva>();
    ASSERT_TRUE(runLogin(account, L"ann@example.com", bvxsys::fromUtf8(password), false).loggedIn);
    int window = 0;
    EXPECT_EQ(shareDocument(app, account, &window), ShareResult::Shared);

    const auto share = service->server.received().back();
    EXPECT_EQ(share.path, "/Api/ShareFile/");
    EXPECT_EQ(share.value("username"), "ann@example.com");
    EXPECT_EQ(share.value("filename"), "gear box.prt");
    EXPECT_EQ(share.value("fileID"), "NULL");

    ASSERT_EQ(app->exports.size(), 1u);
    const std::wstring picture = app->exports[0];
    EXPECT_EQ(picture.substr(picture.size() - 17), L"/gear box.prt.png");
    EXPECT_EQ(picture.find(L"/Dropbox/"), std::wstring::npos) << "never beside the model";
    const std::string mail = read(record);
    EXPECT_NE(mail.find("--attach\n" + bvxsys::toUtf8(picture) + "\n"), std::string::npos) << mail;
    EXPECT_NE(mail.find("attachment-present"), std::string::npos) << mail;
    EXPECT_NE(mail.find("subject=ann%40example.com%20shared%20a%203d%20file%20with%20you"), std::string::npos) << mail;
    EXPECT_NE(mail.find("https%3A%2F%2Fshare.example.com%2Fv%2Fgear%20box.prt"), std::string::npos) << mail;
    EXPECT_EQ(app->statusText(), text(kTextShared));

    // A failed picture: no mail, a status text, not shared.
    fs::remove(record);
    app->exportStatus = -1;
    EXPECT_EQ(shareDocument(app, account, &window), ShareResult::NotDelivered);
    EXPECT_FALSE(fs::exists(record));
    EXPECT_EQ(app->statusText(), text(kTextPictureFailed));

    // A mail program that refuses the message.
    app->exportStatus = 0;
    setenv("MAIL_EXIT", "3", 1);
    EXPECT_EQ(shareDocument(app, account, &window), ShareResult::NotDelivered);
    unsetenv("MAIL_EXIT");
    EXPECT_EQ(app->statusText(), text(kTextMailFailed));

    // No link in the reply, or no model: nothing exported.
    service->server.handle("/Api/ShareFile/", [](const Request&) { return Answer{200, "{\"Url\":\"\",\"SharedBy\":\"x\"}"}; });
    const std::size_t exports = app->exports.size();
    EXPECT_EQ(shareDocument(app, account, &window), ShareResult::NoLink);
    app->info->setFile(L"");
    EXPECT_EQ(shareDocument(app, account, &window), ShareResult::NoLink);
    EXPECT_EQ(app->exports.size(), exports);
}

// The whole road through the plug-in object: Share logs in first and shares at once, the
// alert and log-out follow the login, and closing the program forgets a login not remembered.
TEST_F(OnlineRequestsTest, LogInShareAndLogOutThroughThePlugin)
{
    TolvaPlugin plugin;
    int loginsAsked = 0;
    TolvaPlugin::loginPrompt() = [&](bvx::HWND, const std::shared_ptr<SCTolva>& account) {
        ++loginsAsked;
        return runLogin(account, L"ann@example.com", bvxsys::fromUtf8(password), false).loggedIn;
    };
    plugin.OnUpdate(nullptr);
    bvxtest::FakeUpdater updater;
    updater.addView(&plugin);
    bvxui::Hint start(bvx::HINT_STARTUP, app->document);
    updater.update(&start);

    auto state = [&](unsigned int id) {
        bvxui::CmdUI s;
        plugin.OnUpdateCommand(nullptr, id, &s);
        return s.enabled;
    };
    EXPECT_TRUE(state(kCmdShare));
    EXPECT_FALSE(state(kCmdLogout));

    int window = 0;
    plugin.OnCommand(&window, kCmdShare, app);
    EXPECT_EQ(loginsAsked, 1);
    EXPECT_TRUE(plugin.account()->isLoggedIn());
    EXPECT_NE(read(record).find("attachment-present"), std::string::npos);
    EXPECT_TRUE(state(kCmdLogout));

    plugin.OnCommand(&window, kCmdShare, app);
    EXPECT_EQ(loginsAsked, 1) << "logged in: shared without asking";

    plugin.OnCommand(&window, kCmdLogout, app);
    EXPECT_FALSE(plugin.account()->isLoggedIn());
    EXPECT_EQ(app->statusText(), text(kTextLoggedOut));
    EXPECT_EQ(stored(bvxweb::value::kNotification), L"LOGGED_OUT");
    EXPECT_FALSE(service->secrets->lookup(bvxweb::value::kUserAuthKey));

    // Logged in again without "Remember me": the closing program forgets it.
    plugin.OnCommand(&window, kCmdShare, app);
    EXPECT_TRUE(plugin.account()->isLoggedIn());
    bvxui::Hint closing(bvx::HINT_FRAME_DESTROYED, app->document);
    updater.update(&closing);
    EXPECT_FALSE(plugin.account()->isLoggedIn());
    EXPECT_EQ(stored(bvxweb::value::kUserName), L"<none>");
}

// Each way a share exchange fails has its own text: a service that does not answer in time, an
// HTTP error, a reply that is no share answer, one over the reply limit, no service at all, and
// an answer without a link (the file is not in the synchronised folder).
TEST_F(OnlineRequestsTest, EachShareFailureHasItsOwnText)
{
    auto account = std::make_shared<SCTolva>();
    ASSERT_TRUE(runLogin(account, L"ann@example.com", bvxsys::fromUtf8(password), false).loggedIn);
    bvxsys::RegistryKey limits = bvxsys::RegistryKey::open(bvxsys::kLimitsKey, true);
    limits.writeNumber(L"WebTimeoutSeconds", 1);
    limits.writeNumber(L"ReplyMaxMB", 1);
    struct Case {
        const char* what;
        std::function<Answer(const Request&)> answer;
        ShareFailure failure;
    };
    const std::vector<Case> cases = {
        {"server error", [](const Request&) { return Answer{500, "oops"}; }, ShareFailure::HttpError},
        {"garbage", [](const Request&) { return Answer{200, "<html>not json"}; }, ShareFailure::Garbage},
        {"empty", [](const Request&) { return Answer{200, ""}; }, ShareFailure::Garbage},
        {"oversized", [](const Request&) { return Answer{200, std::string(3 << 20, 'x')}; }, ShareFailure::TooLarge},
        {"no link", [](const Request&) { return Answer{200, "{\"Url\":\"\",\"SharedBy\":\"x\"}"}; }, ShareFailure::NoLink},
        // Last: the server's one thread sleeps on after the client gave up.
        {"slow", [](const Request&) { std::this_thread::sleep_for(std::chrono::milliseconds(2500)); return Answer{200, "{}"}; },
         ShareFailure::TimedOut},
    };
    std::vector<std::wstring> texts;
    for (const Case& c : cases) {
        service->server.handle("/Api/ShareFile/", c.answer);
        const ShareReply reply = requestShareLink(account, L"ann@example.com", L"gear box.prt");
        EXPECT_EQ(reply.failure, c.failure) << c.what;
        texts.push_back(shareFailureText(reply));
        if (c.failure == ShareFailure::HttpError) {
            EXPECT_NE(texts.back().find(L"500"), std::wstring::npos) << c.what;
        }
    }
    // No service listening.
    bvxweb::setServiceSetting(bvxweb::setting::kServiceUrl, L"http://127.0.0.1:9/");
    const ShareReply unreachable = requestShareLink(account, L"ann@example.com", L"gear box.prt");
    EXPECT_EQ(unreachable.failure, ShareFailure::Unreachable);
    texts.push_back(shareFailureText(unreachable));
    bvxweb::setServiceSetting(bvxweb::setting::kServiceUrl, service->server.base());
    limits.deleteValue(L"WebTimeoutSeconds");
    limits.deleteValue(L"ReplyMaxMB");

    // Only the reply without a link speaks of the synchronised folder; the others differ.
    const std::wstring dropbox = text(kTextShareFailed);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].find(dropbox) != std::wstring::npos, i == 4) << bvxsys::toUtf8(texts[i]);
        for (std::size_t j = 0; j < i; ++j)
            if (!(i == 2 && j == 1)) {  // garbage and an empty reply read alike
                EXPECT_NE(texts[i], texts[j]) << i << " " << j;
            }
    }
}

// Share returns at once while the service answers slowly: the exchange runs off the UI thread,
// the progress is shown until it ends, and the mail follows. The stop button drops the answer.
TEST_F(OnlineRequestsTest, ShareRunsOffTheUiThreadAndCanBeStopped)
{
    auto account = std::make_shared<SCTolva>();
    ASSERT_TRUE(runLogin(account, L"ann@example.com", bvxsys::fromUtf8(password), false).loggedIn);
    service->server.handle("/Api/ShareFile/", [](const Request& r) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        return Answer{200, "{\"Url\":\"https://share.example.com/v/" + r.value("filename") + "\",\"SharedBy\":\"x\"}"};
    });
    app->threaded = true;
    int window = 0;
    std::vector<ShareResult> outcomes;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(startShare(app, account, &window, [&](ShareResult r, const ShareReply&) { outcomes.push_back(r); }));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500)) << "the caller waited";
    EXPECT_TRUE(app->status.shown);
    EXPECT_TRUE(shareRunning());
    EXPECT_FALSE(startShare(app, account, &window)) << "one share at a time";
    ASSERT_TRUE(app->finish(15000));
    EXPECT_FALSE(shareRunning());
    EXPECT_FALSE(app->status.shown);
    ASSERT_EQ(outcomes, std::vector<ShareResult>{ShareResult::Shared});
    EXPECT_NE(read(record).find("attachment-present"), std::string::npos);

    // Stopped while the service thinks: no picture, no mail, the stop is told.
    fs::remove(record);
    const std::size_t exports = app->exports.size();
    ASSERT_TRUE(startShare(app, account, &window, [&](ShareResult r, const ShareReply&) { outcomes.push_back(r); }));
    app->status.cancel();
    ASSERT_TRUE(app->finish(15000));
    EXPECT_EQ(outcomes.back(), ShareResult::NoLink);
    EXPECT_EQ(app->exports.size(), exports);
    EXPECT_FALSE(fs::exists(record));
    EXPECT_EQ(app->statusText(), text(kTextShareStopped));
}
