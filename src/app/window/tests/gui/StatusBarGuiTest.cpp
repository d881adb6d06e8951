// The status bar before it has its width, as under a window manager that sizes a new frame in
// steps: a text set then is kept, and no field of a negative size is handed to the toolkit to
// redraw (which the drawing library reports on the program's error output as a bug).
#include "app/window/MainFrame.h"
#include "app/window/StatusBar.h"

#include "FrameTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// What the process writes to its error output meanwhile.
class ErrorOutput {
public:
    ErrorOutput() : m_path(testing::TempDir() + "/status_bar_errors.txt")
    {
        std::fflush(stderr);
        m_saved = dup(2);
        const int file = open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(file, 2);
        close(file);
    }
    ~ErrorOutput() { restore(); }
    std::string text()
    {
        restore();
        std::ifstream in(m_path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, 2);
        close(m_saved);
        m_saved = -1;
    }
    std::string m_path;
    int m_saved = -1;
};

using StatusBarGuiTest = guitest::FrameTest;

TEST_F(StatusBarGuiTest, ATextSetBeforeTheBarHasItsWidthIsKeptAndRedrawsNoNegativeField)
{
    bvxui::StatusBar* bar = m_frame->statusBar();
    ASSERT_NE(bar, nullptr);
    for (const int width : {0, 1, 100}) {
        SCOPED_TRACE(width);
        bar->SetSize(width, bar->GetSize().y);
        ErrorOutput errors;
        bar->SetText(L"opened at " + std::to_wstring(width));
        bar->ShowProgress(true);
        bar->SetProgress(40);
        bar->ShowProgress(false);
        const std::string said = errors.text();
        EXPECT_EQ(said.find("Invalid rectangle"), std::string::npos) << said;
        EXPECT_EQ(bar->GetStatusText(0), wxString::Format("opened at %d", width));
    }
    // Sized again, the bar shows the text it was given.
    m_frame->SendSizeEvent();
    guitest::pumpUntil(
        *m_app, [&] { return bar->GetSize().x > 200; }, 5000);
    EXPECT_GT(bar->GetSize().x, 200);
    EXPECT_EQ(bar->GetStatusText(0), "opened at 100");
}

} // namespace
