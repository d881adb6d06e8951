// Mailing the model and a picture: what is attached, what the user is told, and that no
// temporary file or folder is left behind.
#include "AppTestSupport.h"

#include "app/core/MailDocument.h"

#include "data/SCAnalytics.h"
#include "framework/FileUtils.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace apptest;
namespace fs = std::filesystem;

namespace {

struct Sent {
    std::wstring suffix;
    std::wstring attachment;
    unsigned int subject = 0;
    bool existed = false;
    std::uintmax_t size = 0;
};

std::vector<Sent> g_sent;
bool g_answer = true;

void installSender()
{
    g_sent.clear();
    g_answer = true;
    bvxapp::setMailSender([](const std::wstring& suffix, const std::wstring& attachment, unsigned int subject) {
        Sent s{suffix, attachment, subject};
        std::error_code ec;
        s.existed = fs::exists(bvxsys::toUtf8(attachment), ec);
        s.size = s.existed ? fs::file_size(bvxsys::toUtf8(attachment), ec) : 0;
        g_sent.push_back(s);
        return g_answer;
    });
}

// Entries of the private temporary folder other than the test's own files.
int leftovers()
{
    int n = 0;
    for (const auto& e : fs::directory_iterator(bvxsys::toUtf8(bvx::FileUtils::getTempPath())))
        n += e.path().filename().string().rfind("bvx_tmp", 0) == 0;
    return n;
}

} // namespace

TEST(Mail, TheModelGoesAsAZipOfItsJtFileAndNothingIsLeftBehind)
{
    Started s({"importer/app_imp_a", "exporter/app_exp_jt"});
    ASSERT_TRUE(s.waitForFilters());
    ASSERT_EQ(s.openAndWait(writeFile("gear.fxa", "")), 2);
    installSender();
    const int before = leftovers();
    s.app->document().OnMailDocument();
    ASSERT_TRUE(pumpUntil(*s.app, [&] { return s.app->OnUpdateFileCommand() && !g_sent.empty(); }));
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].suffix, L"gear.zip");
    EXPECT_EQ(g_sent[0].subject, 300u);
    EXPECT_TRUE(g_sent[0].existed);
    EXPECT_GT(g_sent[0].size, 0u);
    EXPECT_NE(s.window->texts.back().find(L"Emailed gear.fxa as jt"), std::wstring::npos);
    EXPECT_EQ(leftovers(), before);
    EXPECT_FALSE(s.app->GetAnalytics()->eventValue(L"email").empty());
    bvxapp::setMailSender({});
}

TEST(Mail, AFailedExportOrHandOverIsReportedAsAFailureAndNothingIsLeftBehind)
{
    // No exporter writes JT: nothing is mailed, not even a renamed copy of the model.
    {
        Started s({"importer/app_imp_a"});
        ASSERT_TRUE(s.waitForFilters());
        ASSERT_EQ(s.openAndWait(writeFile("gear.fxa", "")), 2);
        installSender();
        const int before = leftovers();
        s.app->document().OnMailDocument();
        ASSERT_TRUE(pumpUntil(*s.app, [&] { return s.app->OnUpdateFileCommand() && *s.app->document().GetSaveState() == 0; }));
        EXPECT_TRUE(g_sent.empty());
        EXPECT_EQ(s.window->texts.back(), L"Failed to email");
        EXPECT_EQ(leftovers(), before);
    }
    // The mail program does not take the picture.
    {
        Started s({"importer/app_imp_a", "exporter/app_exp_png"});
        ASSERT_TRUE(s.waitForFilters());
        ASSERT_EQ(s.openAndWait(writeFile("gear.fxa", "")), 2);
        installSender();
        g_answer = false;
        const int before = leftovers();
        s.app->document().OnMailImage();
        ASSERT_TRUE(pumpUntil(*s.app, [&] { return !g_sent.empty() && s.app->OnUpdateFileCommand(); }));
        EXPECT_EQ(g_sent[0].suffix, L"gear.png");
        EXPECT_EQ(g_sent[0].subject, 194u);
        EXPECT_EQ(s.window->texts.back(), L"Could not generate email");
        EXPECT_EQ(leftovers(), before);
    }
    // No mail program at all: the text says what is missing.
    {
        Started s({"importer/app_imp_a", "exporter/app_exp_png"});
        ASSERT_TRUE(s.waitForFilters());
        ASSERT_EQ(s.openAndWait(writeFile("gear.fxa", "")), 2);
        bvxapp::setMailSender({});
        const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
        const std::filesystem::path empty = std::filesystem::path(::testing::TempDir()) / "no-programs";
        std::filesystem::create_directories(empty);
        ::setenv("PATH", empty.c_str(), 1);
        s.app->document().OnMailImage();
        const bool answered = pumpUntil(*s.app, [&] {
            return s.app->OnUpdateFileCommand() && !s.window->texts.empty() &&
                s.window->texts.back().rfind(L"Could not", 0) == 0;
        });
        ::setenv("PATH", path.c_str(), 1);
        ASSERT_TRUE(answered);
        EXPECT_EQ(s.window->texts.back(),
                  L"Could not generate email: no mail program is set up for mailto links.");
    }
    bvxapp::setMailSender({});
}
