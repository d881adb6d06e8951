#include "framework/AppMail.h"
#include "framework/Mail.h"
#include "framework/MailFunctor.h"

#include "platform/Module.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Stand-ins for xdg-email and xdg-mime on PATH: xdg-email writes its arguments, NUL-separated,
// into a file and ends with the code in $MAIL_EXIT; xdg-mime prints $MAIL_HANDLER.
class MailTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_scratch = std::getenv("BVX_TEST_SCRATCH");
        // A folder of its own per test: the record of an earlier test in the same process must
        // not count as a run of this one.
        fs::remove_all(m_scratch / "mail");
        m_bin = m_scratch / "mail" / "bin";
        fs::create_directories(m_bin);
        m_record = m_scratch / "mail" / "args";
        script("xdg-email", "printf '%s\\0' \"$@\" > '" + m_record.string() + "'\nexit ${MAIL_EXIT:-0}\n");
        script("xdg-mime", "printf '%s' \"$MAIL_HANDLER\"\n");
        m_oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", m_bin.c_str(), 1);
        unsetenv("MAIL_EXIT");
        unsetenv("MAIL_HANDLER");
    }
    void TearDown() override { setenv("PATH", m_oldPath.c_str(), 1); }

    void script(const std::string& name, const std::string& body)
    {
        const fs::path p = m_bin / name;
        std::ofstream(p) << "#!/bin/sh\n" << body;
        fs::permissions(p, fs::perms::owner_all);
    }

    // The arguments xdg-email received (without its own name); empty when it did not run.
    std::vector<std::string> recorded() const
    {
        std::ifstream in(m_record, std::ios::binary);
        const std::string all(std::istreambuf_iterator<char>(in), {});
        std::vector<std::string> args;
        std::size_t start = 0;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i] == '\0') {
                args.push_back(all.substr(start, i - start));
                start = i + 1;
            }
        return args;
    }

    fs::path m_scratch, m_bin, m_record;
    std::string m_oldPath;
    int m_window = 0;
    void* window() { return &m_window; }
};

struct RecordingFunctor : bvx::IMailFunctor
{
    std::string order;
    const wchar_t* generateMailTo() override { order += 't'; return L"to@example.org"; }
    const wchar_t* generateSubject() override { order += 's'; return L"S"; }
    const wchar_t* generateBody() override { order += 'b'; return nullptr; }
    const wchar_t* generateAttachement() override { order += 'a'; return L"/m/x.jt"; }
};

} // namespace

TEST_F(MailTest, TextsTravelAsSeparateArgumentsTakenLiterally)
{
    bvx::Mail mail;
    ASSERT_TRUE(mail.isLoaded());
    const wchar_t* subject = L"Model \u00e9 $(touch pwned) `id`; rm -rf ~";
    EXPECT_TRUE(mail.send(window(), L"someone@example.org", subject, L"line 1\nline 2 \"quoted\"",
                          L"/models/my part.jt"));
    const std::vector<std::string> expected{"--utf8", "--subject", bvxsys::toUtf8(subject),
                                            "--body", "line 1\nline 2 \"quoted\"",
                                            "--attach", "/models/my part.jt", "someone@example.org"};
    EXPECT_EQ(recorded(), expected);
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

TEST_F(MailTest, RefusedBeforeTheMailerRuns)
{
    bvx::Mail mail;
    EXPECT_FALSE(mail.send(window(), L"a@b.c", nullptr, L"body", nullptr)) << "no subject";
    EXPECT_FALSE(mail.send(nullptr, L"a@b.c", L"s", L"body", nullptr)) << "no window";
    EXPECT_FALSE(mail.send(window(), L"--attach=/etc/passwd", L"s", nullptr, nullptr)) << "option-like recipient";
    EXPECT_FALSE(fs::exists(m_record));
    EXPECT_FALSE(mail.send(window(), std::shared_ptr<bvx::IMailFunctor>()));
}

TEST_F(MailTest, FailedHandOverIsAFailure)
{
    bvx::Mail mail;
    for (const char* code : {"1", "3", "4"}) {
        setenv("MAIL_EXIT", code, 1);
        EXPECT_FALSE(mail.send(window(), L"a@b.c", L"s", nullptr, nullptr)) << code;
    }
    setenv("PATH", (m_scratch / "nothing").c_str(), 1);
    bvx::Mail none;
    EXPECT_FALSE(none.isLoaded());
    EXPECT_FALSE(none.send(window(), L"a@b.c", L"s", nullptr, nullptr));
}

TEST_F(MailTest, AMailerThatKeepsRunningHasTakenTheMessage)
{
    // Detached from the test's output, so that the runner does not wait for the sleeper.
    script("xdg-email", "exec /bin/sleep 30 </dev/null >/dev/null 2>&1\n");
    bvx::Mail mail;
    mail.setHandOverTime(300);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(mail.send(window(), L"a@b.c", L"s", nullptr, nullptr));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(MailTest, FunctorIsAskedInOrderAndNullTextsAreLeftOut)
{
    bvx::Mail mail;
    auto functor = std::make_shared<RecordingFunctor>();
    EXPECT_TRUE(mail.send(window(), functor));
    EXPECT_EQ(functor->order, "abst");
    const std::vector<std::string> expected{"--utf8", "--subject", "S", "--attach", "/m/x.jt",
                                            "to@example.org"};
    EXPECT_EQ(recorded(), expected);
}

TEST_F(MailTest, ClientAvailableOnlyWithAConfiguredMailer)
{
    EXPECT_FALSE(bvx::Mail::isClientAvailable()) << "no mailto: handler";
    setenv("MAIL_HANDLER", "mailer.desktop\n", 1);
    EXPECT_TRUE(bvx::Mail::isClientAvailable());
    fs::remove(m_bin / "xdg-email");
    EXPECT_FALSE(bvx::Mail::isClientAvailable());
}

TEST_F(MailTest, AppMailTakesItsTextsFromTheModuleTable)
{
    const bvxsys::Module framework = bvxsys::Module::findLoaded("libframework.so");
    ASSERT_FALSE(framework.isNull());
    // 101 is a text of the framework's table; 60999 is no id of it.
    auto mail = std::make_shared<bvx::AppMail>(framework, L"to@example.org", L" - part.jt", L"/m/part.jt", 101, 60999);
    ASSERT_NE(mail->generateSubject(), nullptr);
    const std::wstring subject = mail->generateSubject();
    EXPECT_GT(subject.size(), std::wstring(L" - part.jt").size());
    EXPECT_EQ(subject.substr(subject.size() - 10), L" - part.jt");
    EXPECT_EQ(mail->generateBody(), nullptr);
    EXPECT_STREQ(mail->generateAttachement(), L"/m/part.jt");

    auto noSubject = std::make_shared<bvx::AppMail>(framework, nullptr, nullptr, nullptr, 60999, 101);
    EXPECT_EQ(noSubject->generateSubject(), nullptr);
    EXPECT_EQ(noSubject->generateMailTo(), nullptr);
    bvx::Mail sender;
    EXPECT_FALSE(sender.send(window(), noSubject));
    EXPECT_FALSE(fs::exists(m_record)) << "no subject: the mailer is not run";
    EXPECT_TRUE(sender.send(window(), mail));
}
