// The usage upload and the product list's download against a server on the loopback address.
#include "Account.h"
#include "AnalyticsTask.h"
#include "HostTexts.h"
#include "HostSettings.h"
#include "UpdateCheck.h"
#include "../HostTestSupport.h"

#include "data/IActionFunctor.h"
#include "data/SCAnalytics.h"
#include "data/SchemaIds.h"
#include "framework/IDocument.h"
#include "platform/DataFolder.h"
#include "platform/Registry.h"
#include "platform/TextCodec.h"
#include "testsupport/LoopbackServer.h"
#include "webclient/Connection.h"
#include "webclient/SecretStore.h"
#include "webclient/ServiceSettings.h"
#include "webclient/WebClientUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace bvxhost;
using bvxtest::LoopbackServer;
using hosttest::localNoon;
using bvxtest::LoopbackServer;

namespace {

// The usage tool's functor, as it installs it once the stored counts are read.
struct FixedCode : bvxsg::IActionFunctor {
    std::shared_ptr<bvxsg::SCAnalytics> table;
    bool execute(const int&) override
    {
        table->setUsageCode(L"2B-1S-3D");
        return false;
    }
};

std::shared_ptr<bvx::IDocument> documentWithCounts()
{
    auto doc = std::make_shared<bvx::IDocument>();
    auto table = std::make_shared<bvxsg::SCAnalytics>();
    auto functor = std::make_shared<FixedCode>();
    functor->table = table;
    table->setCodeFunctor(functor);
    table->addEvent(L"fileopened-stp");
    doc->setSchema(bvxsg::SID_ANALYTICS, table);
    return doc;
}

void useServer(const LoopbackServer& server)
{
    using namespace bvxweb;
    const std::wstring base = server.base();
    setServiceSetting(setting::kUsageUrl, base);
    setServiceSetting(setting::kProductsUrl, base);
    setServiceSetting(setting::kServiceUrl, base);
    setServiceSetting(setting::kApiKey, L"k3y");
}

} // namespace

TEST(ServiceExchange, UsageUploadCountsOnlySuccessStatuses)
{
    for (int status : {200, 206, 500}) {
        LoopbackServer server;
        useServer(server);
        server.reply("/Api/Analytics/desktop/k3y/2B-1S-3D", status, status == 500 ? "oops" : "");
        bvxsys::RegistryKey work = bvxsys::RegistryKey::open(kWorkspaceKey, true);
        work.writeText(L"InstallDate", std::to_wstring(localNoon(2026, 1, 1)));
        const std::int64_t now = localNoon(2026, 1, 20);
        hosttest::FixedClock clock(now);
        const HostSettings settings = readHostSettings();
        ASSERT_EQ(settings.usageRoot, L"http://127.0.0.1:" + std::to_wstring(server.port()));
        AnalyticsTask task(documentWithCounts(), settings.usageRoot, settings.apiKey, httpsSender(settings.timeoutSeconds));
        task.execute();
        ASSERT_EQ(server.requests().size(), 1u) << status;
        EXPECT_EQ(server.requests()[0].rfind("GET /Api/Analytics/desktop/k3y/2B-1S-3D HTTP/1.1", 0), 0u);
        const bool ok = status != 500;
        EXPECT_EQ(task.uploaded(), ok) << status;
        EXPECT_EQ(work.readText(L"InstallDate").value_or(L""), ok ? std::to_wstring(now) : std::to_wstring(localNoon(2026, 1, 1)))
            << status;
    }
}

TEST(ServiceExchange, AServerThatIsGoneEndsTheUploadWithoutAChange)
{
    int port = 0;
    {
        LoopbackServer gone;
        port = gone.port();
    }
    bvxsys::RegistryKey::open(kWorkspaceKey, true).writeText(L"InstallDate", std::to_wstring(localNoon(2026, 1, 1)));
    hosttest::FixedClock clock(localNoon(2026, 2, 1));
    AnalyticsTask task(documentWithCounts(), L"http://127.0.0.1:" + std::to_wstring(port), L"k", httpsSender(2));
    task.execute();
    EXPECT_FALSE(task.uploaded());
    EXPECT_EQ(task.getStatus(), bvx::IBackgroundTask::SUCCESS);
}

TEST(ServiceExchange, ProductListIsDownloadedWholeIntoTheDataFolder)
{
    LoopbackServer server;
    useServer(server);
    const std::string list = "<?xml version=\"1.0\"?>\n<Products msg=\"hello\">\n<Product id=\"{1}\" name=\"A\"/>\n</Products>\n";
    server.reply("/downloads/Brimvex/products.xml", 404, "not here");
    hosttest::FixedClock clock(localNoon(2026, 3, 1));
    // A failed answer writes neither the list nor the date.
    EXPECT_FALSE(checkForUpdate(serviceFetcher()));
    EXPECT_FALSE(std::filesystem::exists(bvxsys::toUtf8(localProductList())));
    EXPECT_FALSE(bvxsys::RegistryKey::open(kWorkspaceKey, false).readText(L"UpdateDate"));
    server.reply("/downloads/Brimvex/products.xml", 200, list);
    EXPECT_TRUE(checkForUpdate(serviceFetcher()));
    std::ifstream in(bvxsys::toUtf8(localProductList()), std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(bytes, list) << "written as bytes: line feeds stay line feeds";
    EXPECT_EQ(productListToRead(), localProductList());
}

// The list is a few kilobytes: a server that sends far more fills no file with it (the
// transfer ends past 4 MB, as the list's reader refuses a larger one).
TEST(ServiceExchange, AProductListFarLargerThanAnyListIsNotDownloaded)
{
    LoopbackServer server;
    useServer(server);
    std::filesystem::remove(bvxsys::toUtf8(localProductList()));
    server.reply("/downloads/Brimvex/products.xml", 200, std::string(5u << 20, ' '));
    hosttest::FixedClock clock(localNoon(2026, 3, 2));
    EXPECT_FALSE(checkForUpdate(serviceFetcher()));
    EXPECT_FALSE(std::filesystem::exists(bvxsys::toUtf8(localProductList())));
}

TEST(ServiceExchange, PlainHttpToAnotherHostIsNeverUsed)
{
    bvxweb::setServiceSetting(bvxweb::setting::kProductsUrl, L"http://products.example.com");
    bvxweb::setServiceSetting(bvxweb::setting::kUsageUrl, L"http://usage.example.com");
    const HostSettings settings = readHostSettings();
    EXPECT_EQ(settings.productsRoot, L"");
    EXPECT_EQ(settings.usageRoot, L"");
    EXPECT_FALSE(serviceFetcher()) << "no fetcher: no request";
}

TEST(ServiceExchange, StartPageLoginKeepsTheUserIdInTheSecretStoreOnly)
{
    hosttest::loadHostTexts();
    LoopbackServer server;
    useServer(server);
    auto secrets = bvxweb::makeSessionSecretStore();
    bvxweb::setSecretStore(secrets);
    bvxweb::setConnectionProbe([] { return true; });
    server.reply("/Api/LoginDesktop/", 200, R"({"FName":"Ada","LName":"NULL","UserID":"U-77"})");
    const auto account = accountService();
    ASSERT_FALSE(account->isLoggedIn());
    std::wstring user = L" ada@example.com ", password = L"p&ss word";
    EXPECT_EQ(runLogin(*account, user, password), L"");
    EXPECT_TRUE(account->isLoggedIn());
    EXPECT_EQ(account->firstName(), L"Ada");
    EXPECT_EQ(account->lastName(), L"") << "\"NULL\" is no name";
    EXPECT_EQ(secrets->lookup(bvxweb::value::kUserAuthKey).value_or(L""), L"U-77");
    // Nothing of the id in the settings file or the user's folders; the password went as one
    // encoded query value.
    for (const std::string& file : {bvxsys::Registry::storeFile()}) {
        std::ifstream in(file);
        const std::string text(std::istreambuf_iterator<char>(in), {});
        EXPECT_EQ(text.find("U-77"), std::string::npos);
    }
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_NE(server.requests()[0].find("password=p%26ss%20word"), std::string::npos);
    account->logout();
    EXPECT_FALSE(account->isLoggedIn());
    EXPECT_FALSE(secrets->lookup(bvxweb::value::kUserAuthKey));

    // A refused login and an empty answer.
    server.reply("/Api/LoginDesktop/", 200, "");
    user = L"ada@example.com";
    password = L"x";
    EXPECT_EQ(runLogin(*account, user, password), hostText(IDS_WRONG_LOGIN));
    server.reply("/Api/LoginDesktop/", 500, "down");
    EXPECT_FALSE(runLogin(*account, user, password).empty());
    EXPECT_FALSE(account->isLoggedIn());
    bvxweb::setConnectionProbe({});
    bvxweb::setSecretStore(nullptr);
}
