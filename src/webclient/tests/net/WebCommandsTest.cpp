#include "webclient/ServiceSettings.h"
#include "webclient/UserInfo.h"
#include "webclient/WebCommands.h"
#include "webclient/WebRecords.h"

#include "testsupport/LoopbackServer.h"

#include "platform/DataFolder.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace bvxweb;
namespace fs = std::filesystem;

namespace {

class WebCommandsTest : public testing::Test {
protected:
    void SetUp() override
    {
        server.handle("/Api/DownloadInput/", [](const bvxtest::LoopbackServer::Request& r) {
            return bvxtest::LoopbackServer::Answer{200, "model of " + r.value("jobid")};
        });
        server.handle("/api/DownloadImage/", [](const bvxtest::LoopbackServer::Request& r) {
            return bvxtest::LoopbackServer::Answer{200, "png of " + r.value("jobid")};
        });
        setServiceSetting(setting::kServiceUrl, server.base());
        setServiceSetting(setting::kNotificationUrl, server.base());
        setServiceSetting(setting::kApiKey, L"abc-defg-hijk-lmnopqrs-tuvwx-yz0");
    }
    static std::shared_ptr<FileData> file(const std::wstring& name, const std::wstring& rowKey)
    {
        auto f = std::make_shared<FileData>();
        f->fileName = name;
        f->rowKey = rowKey;
        return f;
    }
    static std::string read(const std::wstring& path)
    {
        std::ifstream in(bvxsys::toUtf8(path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> paths()
    {
        std::vector<std::string> out;
        for (const auto& r : server.received())
            out.push_back(r.path + " " + r.value("jobid"));
        return out;
    }

    bvxtest::LoopbackServer server;
    UserInfo user{L"ann@example.com", L"U1"};
    UserInfo* userPtr = &user;
};

} // namespace

TEST_F(WebCommandsTest, FileCloudDownloadsMissingModelsAndSkipsHostileNames)
{
    user.files = {file(L"a.prt", L"r1"), file(L"../../evil.so", L"r2"), file(L"sub/x.prt", L"r3"),
                  file(L"..", L"r4"), file(L"nokey.prt", L""), file(L"b.stp", L"r5")};
    const std::wstring download = user.getDownloadDirectory(0);
    fs::create_directories(bvxsys::toUtf8(download));
    std::ofstream(bvxsys::toUtf8(download + L"b.stp")) << "kept";

    testing::internal::CaptureStderr();
    FileCloud cloud(nullptr);
    EXPECT_EQ(cloud.execute(userPtr), bvx::Success);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("evil.so"), std::string::npos) << log;

    EXPECT_EQ(paths(), (std::vector<std::string>{"/Api/DownloadInput/ r1", "/api/DownloadImage/ r1"}));
    EXPECT_EQ(read(download + L"a.prt"), "model of r1");
    EXPECT_EQ(read(user.getImageDirectory(0) + L"a.prt"), "png of r1");
    EXPECT_EQ(read(download + L"b.stp"), "kept");
    EXPECT_FALSE(fs::exists(fs::path(bvxsys::toUtf8(user.home)).parent_path() / "evil.so"));
    const auto tokens = server.received().at(0).pairs();
    ASSERT_EQ(tokens.size(), 5u);
    EXPECT_EQ(tokens[2], std::make_pair(std::string("username"), std::string("ann@example.com")));
    EXPECT_EQ(tokens[3], std::make_pair(std::string("userid"), std::string("U1")));

    // Previews only: a record without a row key still gets its preview; present ones are kept.
    FileImage images;
    EXPECT_EQ(images.execute(userPtr), bvx::Success);
    EXPECT_EQ(paths().size(), 4u) << "previews of nokey.prt and b.stp";
    EXPECT_EQ(read(user.getImageDirectory(0) + L"nokey.prt"), "png of ");

    // Nothing to do: 1, nothing sent.
    user.files = {file(L"only.prt", L"")};
    EXPECT_EQ(FileCloud(nullptr).execute(userPtr), bvx::Failure);
    EXPECT_EQ(paths().size(), 4u);
}

TEST_F(WebCommandsTest, NotificationRequestsAndAnUnsetService)
{
    server.reply("/Api/CheckForNotification/", 200, "{\"count\":2}");
    server.reply("/Api/Notifications/", 200, "[{\"MSG\":\"m\",\"TimeStamp\":\"t\"}]");
    CheckNotifCallback callback;
    std::wstring message = L"x";
    callback.getMessage(message);
    EXPECT_EQ(message, L"");
    EXPECT_EQ(CheckNotif(&callback).execute(userPtr), bvx::Success);
    callback.getMessage(message);
    EXPECT_EQ(message, L"{\"count\":2}");
    EXPECT_EQ(PullNotif(&callback).execute(userPtr), bvx::Success);
    callback.getMessage(message);
    EXPECT_EQ(message, L"[{\"MSG\":\"m\",\"TimeStamp\":\"t\"}]");
    const auto requests = server.received();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].value("uid"), "<none>");
    EXPECT_EQ(requests[1].value("uid"), "U1");
    EXPECT_EQ(fs::status(bvxsys::userDataFolder() + "/check_notif.json").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // A plain-http service elsewhere is refused: nothing is sent.
    setServiceSetting(setting::kNotificationUrl, L"http://notify.example.com");
    EXPECT_EQ(CheckNotif(&callback).execute(userPtr), bvx::Failure);
    setServiceSetting(setting::kServiceUrl, L"");
    user.files = {file(L"a.prt", L"r1")};
    EXPECT_EQ(FileCloud(nullptr).execute(userPtr), bvx::Failure);
    EXPECT_EQ(server.received().size(), 2u);
}
