#include "framework/Event.h"
#include "framework/WProcess.h"
#include "framework/WinOSInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace {
std::atomic<int> g_pumps{0};
void pump()
{
    ++g_pumps;
}

// Runs wait on a thread of its own and tells whether it returned within the deadline; a wait
// that never returns fails the test instead of hanging it (the thread is then left behind).
bool returnsWithin(std::function<void()> wait, std::chrono::milliseconds deadline)
{
    auto finished = std::make_shared<std::promise<void>>();
    std::future<void> returned = finished->get_future();
    std::thread([wait = std::move(wait), finished] {
        wait();
        finished->set_value();
    }).detach();
    return returned.wait_for(deadline) == std::future_status::ready;
}
} // namespace

TEST(Event, WaitReturnsOnlyOnceDoneFromAnotherThread)
{
    auto event = std::make_shared<bvx::Event>(nullptr, true, false);
    std::atomic<bool> set{false};
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        set = true;
        event->done();
    });
    bool setWhenReturned = false;
    EXPECT_TRUE(returnsWithin([event, &set, &setWhenReturned] {
        event->wait();
        setWhenReturned = set.load();
    }, std::chrono::seconds(10)));
    setter.join();
    EXPECT_TRUE(setWhenReturned) << "the wait returned before the event was set";
    // Manual reset: the event stays set for the next waiter.
    EXPECT_TRUE(returnsWithin([event] { event->wait(); }, std::chrono::seconds(10)));
}

TEST(Event, AutoResetReleasesOneWaiterAndClears)
{
    auto event = std::make_shared<bvx::Event>(nullptr, false, true);
    EXPECT_TRUE(returnsWithin([event] { event->wait(); }, std::chrono::seconds(10)));
    EXPECT_FALSE(returnsWithin([event] { event->wait(); }, std::chrono::milliseconds(200)))
        << "an auto-reset event stayed set after releasing a waiter";
    event->done(); // releases the waiter left behind above
}

TEST(Event, AlertWaitPumpsUntilSet)
{
    bvx::Event::setPumpHook(&pump);
    auto event = std::make_shared<bvx::Event>(L"named", false, false);
    std::thread setter([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (g_pumps.load() < 3 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        event->done();
    });
    // A time-out of 0 keeps polling until the event is set.
    EXPECT_TRUE(returnsWithin([event] { event->alertWait(0); }, std::chrono::seconds(15)));
    setter.join();
    EXPECT_GE(g_pumps.load(), 3);
    bvx::Event::setPumpHook(nullptr);
}

TEST(WProcess, RunsArgumentVectorWithoutShell)
{
    bvx::WProcess process;
    // A shell would expand the quote and the semicolon; the program sees them as they are.
    EXPECT_TRUE(process.invoke({L"sh", L"-c", L"test \"$1\" = 'a;b $x'", L"sh", L"a;b $x"}));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(process.invoke({L"false"}));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_FALSE(process.invoke({L"/nonexistent/program"}));
    EXPECT_FALSE(process.invoke({}));
}

TEST(WinOSInfo, ReportsTheRunningKernelsVersion)
{
    // The release as the kernel itself states it, e.g. "6.1.0-18-amd64".
    std::ifstream release("/proc/sys/kernel/osrelease");
    unsigned int major = 0, minor = 0;
    char dot = 0;
    ASSERT_TRUE(release >> major >> dot >> minor);
    ASSERT_EQ(dot, '.');
    const bvx::WinOSInfo info;
    EXPECT_EQ(info.majorVersion(), major);
    EXPECT_EQ(info.minorVersion(), minor);
    EXPECT_TRUE(info.isWindowsVistaOrLater());
}
