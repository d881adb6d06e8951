// The deadline of window tests: a test left waiting in a modal dialog fails within its deadline
// (the dialog cancelled) instead of hanging until ctest ends the program.
#include "testsupport/gui/GuiPluginHost.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

std::string selfPath()
{
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

} // namespace

// Run only by the test below, in a program of its own: a dialog nobody answers.
TEST(TestDeadline, DISABLED_WaitsInADialogNobodyAnswers)
{
    bvxtest::GuiPluginHost host;
    wxDialog dialog(nullptr, wxID_ANY, "Nobody answers");
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
}

TEST(TestDeadline, AModalWaitPastTheDeadlineFailsTheTest)
{
    if (!bvxtest::GuiPluginHost::hasDisplay())
        GTEST_SKIP() << "no display (run under xvfb-run)";
    const std::string command = "BVX_GUI_TEST_DEADLINE=2 timeout 60 '" + selfPath() +
                                "' --gtest_also_run_disabled_tests"
                                " --gtest_filter=TestDeadline.DISABLED_WaitsInADialogNobodyAnswers 2>&1";
    const auto start = std::chrono::steady_clock::now();
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    ASSERT_TRUE(p);
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
        out.append(buffer, n);
    const int status = ::pclose(p);
    const auto took = std::chrono::steady_clock::now() - start;

    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_NE(WEXITSTATUS(status), 124) << "the dialog was still open when timeout ended the program\n" << out;
    EXPECT_NE(WEXITSTATUS(status), 0) << out;
    EXPECT_NE(out.find("passed its deadline of 2 s in a modal dialog, which was cancelled"), std::string::npos) << out;
    EXPECT_LT(took, std::chrono::seconds(30));
}
