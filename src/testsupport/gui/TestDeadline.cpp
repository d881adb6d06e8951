// A deadline for every window test: a test that waits in a modal loop (a dialog a synthetic
// click missed) or in any other event loop fails when its time is up instead of hanging until
// ctest ends the whole program. At the deadline the open modal dialogs are ended with Cancel on
// the UI thread and the test is failed there; a UI thread that takes no more events within a
// grace period ends the process with a message naming the test.
//
// The deadline is BVX_GUI_TEST_DEADLINE seconds (default 240; 0 turns it off). It is armed for
// every test of a window test program (bvx_tests adds this file's object to each test program
// labelled gui; the watch registers itself at start-up).
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/window.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace bvxtest {
namespace {

std::chrono::seconds deadlineFromEnvironment()
{
    const char* text = std::getenv("BVX_GUI_TEST_DEADLINE");
    if (!text || !*text)
        return std::chrono::seconds(240);
    char* end = nullptr;
    const long seconds = std::strtol(text, &end, 10);
    return std::chrono::seconds(end != text && seconds > 0 ? seconds : 0);
}

// Ends every shown modal dialog with Cancel; tells how many there were.
int endModalDialogs()
{
    int ended = 0;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(w))
            if (dialog->IsShown() && dialog->IsModal()) {
                dialog->EndModal(wxID_CANCEL);
                ++ended;
            }
    return ended;
}

class DeadlineWatch : public testing::EmptyTestEventListener
{
public:
    explicit DeadlineWatch(std::chrono::seconds deadline) : m_deadline(deadline) {}
    ~DeadlineWatch() override { disarm(); }

    void OnTestStart(const testing::TestInfo& test) override
    {
        disarm();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = true;
        m_name = std::string(test.test_suite_name()) + "." + test.name();
        m_watch = std::thread([this] { watch(); });
    }
    void OnTestEnd(const testing::TestInfo&) override { disarm(); }

private:
    void disarm()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_running = false;
        }
        m_wake.notify_all();
        if (m_watch.joinable())
            m_watch.join();
    }

    void watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, m_deadline, [this] { return !m_running; }))
            return;
        const std::string name = m_name;
        const long seconds = static_cast<long>(m_deadline.count());
        if (wxTheApp) {
            // Queued events are safe to post from another thread; the call runs inside whatever
            // event loop the UI thread waits in.
            wxTheApp->CallAfter([name, seconds] {
                const int ended = endModalDialogs();
                ADD_FAILURE() << name << " passed its deadline of " << seconds << " s"
                              << (ended ? " in a modal dialog, which was cancelled" : "");
            });
        }
        // A UI thread that takes no events any more cannot be helped: end the program.
        if (m_wake.wait_for(lock, std::chrono::seconds(20), [this] { return !m_running; }))
            return;
        std::fprintf(stderr, "%s passed its deadline of %ld s and did not return: ended\n", name.c_str(), seconds);
        std::fflush(stderr);
        std::_Exit(1);
    }

    const std::chrono::seconds m_deadline;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_running = false;
    std::string m_name;
    std::thread m_watch;
};

struct RegisterDeadlineWatch {
    RegisterDeadlineWatch()
    {
        const std::chrono::seconds deadline = deadlineFromEnvironment();
        if (deadline.count() > 0)
            testing::UnitTest::GetInstance()->listeners().Append(new DeadlineWatch(deadline));
    }
};

const RegisterDeadlineWatch g_registered;

} // namespace
} // namespace bvxtest
