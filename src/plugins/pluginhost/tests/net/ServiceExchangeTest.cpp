// The usage upload and the product list's download against a server on the loopback address.
#include "AnalyticsTask.h"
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

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace bvxhost;
using bvxtest::LoopbackServer;
using hosttest::localNoon;

namespace {

std::shared_ptr<bvx::IDocument> documentWithCounts()
{
    auto doc = std::make_shared<bvx::IDocument>();
    auto table = std::make_shared<bvxsg::SCAnalytics>();
    table->setUsageCode(L"2B-1S-3D");
    table->addEvent(L"fileopened-stp");
    doc->setSchema(bvxsg::SID_ANALYTICS, table);
    return doc;
}

void useServer(const LoopbackServer& server)
{
    bvxsys::RegistryKey key = bvxsys::RegistryKey::open(kSettingsKey, true);
    const std::wstring base = server.base();
    key.writeText(L"UsageHost", base);
    key.writeText(L"ProductsHost", base);
    key.writeText(L"ApiKey", L"k3y");
    key.writeNumber(L"TimeoutSeconds", 3);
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

TEST(ServiceExchange, PlainHttpToAnotherHostIsNeverUsed)
{
    bvxsys::RegistryKey key = bvxsys::RegistryKey::open(kSettingsKey, true);
    key.writeText(L"ProductsHost", L"http://products.example.com");
    key.writeText(L"UsageHost", L"http://usage.example.com");
    const HostSettings settings = readHostSettings();
    EXPECT_EQ(settings.productsRoot, L"");
    EXPECT_EQ(settings.usageRoot, L"");
    EXPECT_FALSE(serviceFetcher()) << "no fetcher: no request";
}
