#include "testsupport/LoopbackServer.h"

#include "framework/WebAuthenticator.h"
#include "framework/WebDownloader.h"
#include "framework/WebFileList.h"
#include "framework/WebUploader.h"

#include "platform/Limits.h"
#include "platform/Registry.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Recorder : bvx::IStatusUpdator
{
    void onReply(int code, const wchar_t* text) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        replies.emplace_back(code, text);
    }
    void onProgress(int direction, const int& value) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        progress.emplace_back(direction, value);
    }
    std::mutex mutex;
    std::vector<std::pair<int, std::wstring>> replies;
    std::vector<std::pair<int, int>> progress;
};

class WebTransferTest : public testing::Test
{
protected:
    fs::path scratch() const { return std::getenv("BVX_TEST_SCRATCH"); }
    std::wstring file(const char* name) const { return bvxsys::fromUtf8((scratch() / name).string()); }
    static std::string read(const std::wstring& path)
    {
        std::ifstream in(bvxsys::toUtf8(path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void write(const std::wstring& path, const std::string& data)
    {
        std::ofstream(bvxsys::toUtf8(path), std::ios::binary) << data;
    }
    static std::string firstLine(const std::string& request) { return request.substr(0, request.find("\r\n")); }
    // The value of a header line of the request head (the whole line after the colon, with
    // leading blanks dropped); "<none>" when the head has no such line.
    static std::string header(const std::string& request, const std::string& name)
    {
        const std::string head = request.substr(0, request.find("\r\n\r\n") + 2);
        const std::size_t at = head.find("\r\n" + name + ":");
        if (at == std::string::npos)
            return "<none>";
        const std::size_t start = head.find_first_not_of(' ', at + 3 + name.size());
        return head.substr(start, head.find("\r\n", start) - start);
    }

    bvxtest::LoopbackServer server;
};

} // namespace

TEST_F(WebTransferTest, LoginResultsFollowStatusAndBody)
{
    server.reply("/api/login", 200, "token-\xc3\xa9");
    server.reply("/api/empty", 200, "");
    server.reply("/api/denied", 401, "no");
    Recorder rec;
    const bvx::TolvaInfo ok{file("login.txt"), {{L"api/login"}, {L"user", L"a b&c"}, {L"key", L"k1"}}};
    EXPECT_EQ(bvx::Authenticator(server.base()).login(ok, &rec), bvx::Success);
    ASSERT_EQ(rec.replies.size(), 1u);
    EXPECT_EQ(rec.replies[0], std::make_pair(1, std::wstring(L"token-\u00e9")));
    EXPECT_EQ(firstLine(server.requests().at(0)), "GET /api/login?user=a%20b%26c&key=k1 HTTP/1.1");

    EXPECT_EQ(bvx::Authenticator(server.base()).login({ok.file, {{L"api/empty"}}}, &rec), bvx::EmptyLogin);
    EXPECT_EQ(bvx::Authenticator(server.base()).login({ok.file, {{L"api/denied"}}}, &rec), bvx::Failure);
    EXPECT_EQ(rec.replies.size(), 1u);

    bvx::Authenticator reused(server.base());
    EXPECT_EQ(reused.login(ok, &rec), bvx::Success);
    EXPECT_EQ(reused.login({ok.file, {{L"api/denied"}}}, &rec), bvx::Success) << "the result is kept";
}

TEST_F(WebTransferTest, FileListBodyIsAlwaysStored)
{
    server.reply("/list", 200, "<files/>");
    server.reply("/missing", 404, "not found page");
    server.reply("/empty", 200, "");
    const std::wstring target = file("list.xml");
    EXPECT_EQ(bvx::DwonloadFileList(server.base()).downloadFileList({target, {{L"list"}}}, nullptr), bvx::Success);
    EXPECT_EQ(read(target), "<files/>");
    EXPECT_EQ(fs::status(bvxsys::toUtf8(target)).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(bvx::DwonloadFileList(server.base()).downloadFileList({target, {{L"missing"}}}, nullptr), bvx::Failure);
    EXPECT_EQ(read(target), "not found page");
    EXPECT_EQ(bvx::DwonloadFileList(server.base()).downloadFileList({target, {{L"empty"}}}, nullptr), bvx::EmptyReply);
    EXPECT_EQ(bvx::DwonloadFileList(server.base()).downloadFileList({target, {{L"list"}, {L"lonely"}}}, nullptr),
              bvx::Failure);
}

TEST_F(WebTransferTest, DownloadReplacesTheTargetOnlyOnSuccess)
{
    const std::string model(200000, 'm');
    server.reply("/get", 200, model);
    server.reply("/gone", 404, "<html>error page</html>");
    server.reply("/nothing", 200, "");
    const std::wstring target = file("model.jt");
    write(target, "previous model");

    struct Case {
        const wchar_t* path;
        bvx::ErrorCode expected;
    } cases[] = {{L"gone", bvx::Failure}, {L"nothing", bvx::EmptyReply}};
    for (const Case& c : cases) {
        Recorder rec;
        bvx::DownloadInfo info{L"model", target, {{c.path}}, 100};
        EXPECT_EQ(bvx::Downloader(server.base()).downloadFile(info, &rec), c.expected);
        EXPECT_EQ(read(target), "previous model");
        ASSERT_FALSE(rec.progress.empty());
        EXPECT_EQ(rec.progress.back(), std::make_pair(2, 0));
    }

    Recorder rec;
    bvx::DownloadInfo info{L"model", target, {{L"get"}}, int(model.size())};
    EXPECT_EQ(bvx::Downloader(server.base()).downloadFile(info, &rec), bvx::Success);
    EXPECT_EQ(read(target), model);
    ASSERT_GE(rec.progress.size(), 2u);
    EXPECT_EQ(rec.progress.back(), std::make_pair(2, 0));
    for (std::size_t i = 0; i + 1 < rec.progress.size(); ++i) {
        EXPECT_EQ(rec.progress[i].first, 1);
        EXPECT_LE(rec.progress[i].second, 100);
    }
    EXPECT_EQ(rec.progress[rec.progress.size() - 2].second, 100);

    Recorder unknownSize;
    info.fileSize = 0;
    EXPECT_EQ(bvx::Downloader(server.base()).downloadFile(info, &unknownSize), bvx::Success);
    EXPECT_EQ(unknownSize.progress, (std::vector<std::pair<int, int>>{{2, 0}}));

    std::size_t entries = 0;
    for (const auto& e : fs::directory_iterator(scratch()))
        entries += e.path().filename().string().find("bvx_tmp") != std::string::npos;
    EXPECT_EQ(entries, 0u) << "no temporary file is left behind";
}

TEST_F(WebTransferTest, UploadSendsTheMultipartFormThePeerExpects)
{
    server.reply("/up", 200, "ok");
    server.reply("/bad", 500, "fail");
    const std::wstring source = file("part 1.jt");
    write(source, std::string("bin\0ary", 7));
    Recorder rec;
    EXPECT_EQ(bvx::Uploader(server.base()).uploadFile({source, {{L"up"}, {L"id", L"7"}}}, &rec), bvx::Success);
    const std::string request = server.requests().at(0);
    EXPECT_EQ(firstLine(request), "POST /up?id=7 HTTP/1.1");
    EXPECT_EQ(header(request, "Content-Type"), "multipart/form-data; boundary=****");
    const std::string body = request.substr(request.find("\r\n\r\n") + 4);
    EXPECT_EQ(body, "--****\r\nContent-Disposition: form-data; name='media'; filename=\"part 1.jt\"\r\n"
                    "Content-Type: part/part\r\n\r\n" + std::string("bin\0ary", 7) + "\r\n--****--\r\n");
    EXPECT_EQ(header(request, "Content-Length"), std::to_string(body.size()));
    ASSERT_FALSE(rec.progress.empty());
    EXPECT_EQ(rec.progress.front().first, 0);

    EXPECT_EQ(bvx::Uploader(server.base()).uploadFile({source, {{L"bad"}}}, nullptr), bvx::Failure);
    const std::size_t before = server.requests().size();
    EXPECT_EQ(bvx::Uploader(server.base()).uploadFile({file("absent.jt"), {{L"up"}}}, nullptr), bvx::Failure);
    EXPECT_EQ(server.requests().size(), before);
}

TEST(WebUploadBody, FileNameCannotBreakTheQuotesOrTheHeader)
{
    const struct {
        const wchar_t* name;
        const char* quoted;
    } cases[] = {{L"a\"b\r\nX-Evil: 1.jt", "filename=\"a%22b%0D%0AX-Evil: 1.jt\"\r\n"},
                 {L"ends in\\", "filename=\"ends in%5C\"\r\n"},
                 {L"tab\tnul.jt", "filename=\"tab%09nul.jt\"\r\n"},
                 {L"Teil \u00e9.jt", "filename=\"Teil \xc3\xa9.jt\"\r\n"}};
    for (const auto& c : cases) {
        const std::string body = bvx::Uploader::multipartBody(c.name, "d");
        EXPECT_NE(body.find(c.quoted), std::string::npos) << body;
    }
}

TEST_F(WebTransferTest, CredentialsInTheQueryAreNeverPrinted)
{
    int closedPort;
    {
        bvxtest::LoopbackServer gone;
        closedPort = gone.port();
    }
    const std::wstring base = L"http://127.0.0.1:" + std::to_wstring(closedPort) + L"/";
    const bvx::RequestParams params{{L"api/login"}, {L"password", L"S3cr3t pass"}, {L"key", L"APIKEY42"}};
    testing::internal::CaptureStdout();
    EXPECT_EQ(bvx::Authenticator(base).login({file("l.txt"), params}, nullptr), bvx::Failure);
    EXPECT_EQ(bvx::DwonloadFileList(base).downloadFileList({file("f.txt"), params}, nullptr), bvx::Failure);
    EXPECT_EQ(bvx::Downloader(base).downloadFile({L"", file("d.txt"), params, 0}, nullptr), bvx::Failure);
    write(file("u.txt"), "x");
    EXPECT_EQ(bvx::Uploader(base).uploadFile({file("u.txt"), params}, nullptr), bvx::Failure);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(out.empty());
    for (const char* secret : {"S3cr3t", "APIKEY42", "password="})
        EXPECT_EQ(out.find(secret), std::string::npos) << out;
}

TEST_F(WebTransferTest, HttpsIsNotDowngradedOnAPlainPeer)
{
    server.reply("/api/login", 200, "token");
    std::wstring base = server.base();
    base.replace(0, 4, L"https");
    testing::internal::CaptureStdout();
    EXPECT_EQ(bvx::Authenticator(base).login({file("l.txt"), {{L"api/login"}}}, nullptr), bvx::Failure);
    testing::internal::GetCapturedStdout();
}

namespace {

// No file of a transfer's own is left in the folder.
std::size_t temporaries(const fs::path& folder)
{
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(folder))
        n += e.path().filename().string().find("bvx_tmp") != std::string::npos;
    return n;
}

// An endless chunked body (stopped by the server after 64 MB at the latest).
void endlessChunks(const std::function<bool(const std::string&)>& send)
{
    if (!send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"))
        return;
    const std::string chunk = "10000\r\n" + std::string(0x10000, 'z') + "\r\n";
    for (int i = 0; i < 1024 && send(chunk); ++i) {
    }
}

// A head announcing 10^12 bytes, then a little of them.
void hugeLength(const std::function<bool(const std::string&)>& send)
{
    if (send("HTTP/1.1 200 OK\r\nContent-Length: 1000000000000\r\nConnection: close\r\n\r\n"))
        send(std::string(1000, 'x'));
}

} // namespace

TEST_F(WebTransferTest, BodiesBeyondTheirLimitEndTheTransfer)
{
    ASSERT_TRUE(bvxsys::RegistryKey::open(bvxsys::kLimitsKey).writeNumber(L"DownloadMaxMB", 1));
    ASSERT_TRUE(bvxsys::RegistryKey::open(bvxsys::kLimitsKey).writeNumber(L"ReplyMaxMB", 1));
    server.rawReply("/endless", endlessChunks);
    server.rawReply("/huge", hugeLength);
    server.reply("/big", 200, std::string(3 << 20, 'b'));
    const std::wstring target = file("model.jt");
    write(target, "previous model");
    for (const wchar_t* path : {L"endless", L"huge", L"big"}) {
        SCOPED_TRACE(bvxsys::toUtf8(path));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(bvx::Downloader(server.base()).downloadFile({L"m", target, {{path}}, 0}, nullptr), bvx::Failure);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        EXPECT_EQ(read(target), "previous model");
        EXPECT_EQ(temporaries(scratch()), 0u);
    }
    // A known size sets the limit: far more than announced is refused.
    server.reply("/model", 200, std::string(300000, 'm'));
    EXPECT_EQ(bvx::Downloader(server.base()).downloadFile({L"m", target, {{L"model"}}, 1000}, nullptr), bvx::Failure);
    EXPECT_EQ(read(target), "previous model");

    // A login reply is read into memory: it has a limit of its own.
    server.reply("/login", 200, std::string(3 << 20, 't'));
    Recorder rec;
    EXPECT_EQ(bvx::Authenticator(server.base()).login({file("login.txt"), {{L"login"}}}, &rec), bvx::Failure);
    EXPECT_TRUE(rec.replies.empty());
}

TEST_F(WebTransferTest, ProgressStopsAtOneHundred)
{
    const std::string model(400000, 'm');
    server.reply("/get", 200, model);
    Recorder rec;
    EXPECT_EQ(bvx::Downloader(server.base()).downloadFile({L"m", file("m.jt"), {{L"get"}}, 250000}, &rec), bvx::Success);
    EXPECT_EQ(read(file("m.jt")), model);
    ASSERT_GE(rec.progress.size(), 2u);
    for (const auto& p : rec.progress)
        EXPECT_LE(p.second, 100);
    EXPECT_EQ(rec.progress[rec.progress.size() - 2], std::make_pair(1, 100));
}

TEST_F(WebTransferTest, FileListIsReplacedOnlyByAWholeReply)
{
    server.reply("/list", 200, "<files/>");
    server.reply("/broken", 500, "server error");
    const std::wstring target = file("list.xml");
    const std::string path = bvxsys::toUtf8(target);

    // An existing list readable by others ends as the user's own.
    write(target, "<old/>");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    bvx::DwonloadFileList reused(server.base());
    EXPECT_EQ(reused.downloadFileList({target, {{L"list"}}}, nullptr), bvx::Success);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // The result is per call.
    EXPECT_EQ(reused.downloadFileList({target, {{L"broken"}}}, nullptr), bvx::Failure);

    // An unreachable server leaves the list as it was.
    write(target, "<files/>");
    const std::wstring nowhere = L"http://127.0.0.1:" + std::to_wstring(server.port() == 1 ? 2 : 1) + L"/";
    EXPECT_EQ(bvx::DwonloadFileList(nowhere).downloadFileList({target, {{L"list"}}}, nullptr), bvx::Failure);
    EXPECT_EQ(read(target), "<files/>");
    EXPECT_EQ(temporaries(scratch()), 0u);

    // A link at the path is replaced, not written through.
    const std::wstring victim = file("victim.txt");
    write(victim, "keep me");
    fs::remove(path);
    fs::create_symlink(bvxsys::toUtf8(victim), path);
    EXPECT_EQ(bvx::DwonloadFileList(server.base()).downloadFileList({target, {{L"list"}}}, nullptr), bvx::Success);
    EXPECT_EQ(read(victim), "keep me");
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(read(target), "<files/>");
}
