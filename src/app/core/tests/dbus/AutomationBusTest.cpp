// The automation methods on a private session bus of the test's own (a dbus-daemon started and
// stopped by the test), called from a client connection while the test thread is the UI thread.
#include "../AppTestSupport.h"

#include "app/core/AutomationService.h"
#include "app/core/BrimvexApp.h"
#include "app/core/GUIResourceManager.h"
#include "platform/RegisteredMessage.h"

#include <gtest/gtest.h>
#include <sdbus-c++/sdbus-c++.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <sys/wait.h>

using namespace apptest;

namespace {

// Gives each test a bus daemon of its own. SetUp puts the daemon's address into the environment,
// where session bus connections look for it, so it has to run before a service or a proxy
// connects. The pid is kept to end the daemon afterwards.
class PrivateBus : public testing::Test {
protected:
    void SetUp() override
    {
        // With --fork the daemon goes to the background and the started command ends, so pclose
        // returns instead of waiting as long as the bus lives.
        FILE* p = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
        ASSERT_NE(p, nullptr);
        char address[512] = {};
        char pid[32] = {};
        // The address is read first and the pid second. If the program cannot be started, nothing
        // is printed and the first fgets gives null.
        const bool ok = std::fgets(address, sizeof address, p) && std::fgets(pid, sizeof pid, p);
        ::pclose(p);
        // A skip leaves m_pid at 0, so TearDown has nothing to end.
        if (!ok)
            GTEST_SKIP() << "no dbus-daemon to start a private bus";
        std::string a(address);
        // Cuts the line end that fgets keeps, which would otherwise become part of the address.
        // For a line of nothing but newlines npos + 1 is 0, and the whole string goes.
        a.erase(a.find_last_not_of("\n") + 1);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", a.c_str(), 1);
        m_pid = std::atoi(pid);
    }
    void TearDown() override
    {
        // The check matters: kill with pid 0 would signal the test's own process group.
        if (m_pid > 0)
            ::kill(m_pid, SIGTERM);
    }

    // Calls `fn` on a client thread and acts as the UI thread until it answered.
    template <class Fn>
    auto call(BvxsApp& app, Fn fn)
    {
        // The async policy is needed: a deferred call would start only in get(), on this thread,
        // and wait_for would never report it ready.
        auto future = std::async(std::launch::async, fn);
        pumpUntil(app, [&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                  std::chrono::seconds(20));
        // The 20 seconds limit only the pumping; get() still waits for the client thread. It also
        // rethrows here what fn threw, such as an sdbus::Error.
        return future.get();
    }

    std::unique_ptr<sdbus::IProxy> proxy()
    {
        // The proxy owns this new connection, so the client never shares one with the service. In
        // the calls below it is a temporary that lives until the reply has been read.
        return sdbus::createProxy(sdbus::createSessionBusConnection(), AutomationService::kServiceName,
                                  AutomationService::kObjectPath);
    }

    int m_pid = 0;
};

std::int32_t canAutomate(sdbus::IProxy& p)
{
    std::int32_t r = -1;
    p.callMethod("CanAutomate").onInterface(AutomationService::kInterface).storeResultsTo(r);
    return r;
}

std::tuple<std::int32_t, sdbus::Variant> execute(sdbus::IProxy& p, const char* method, const std::string& who,
                                                 const std::string& command, const sdbus::Variant& input)
{
    std::int32_t r = -1;
    sdbus::Variant out;
    // Both execute methods take the same three arguments, so only the method name and the meaning
    // of `who` (a name or an id) differ. The call blocks until the reply; a D-Bus error would
    // throw rather than return a code.
    p.callMethod(method).onInterface(AutomationService::kInterface).withArguments(who, command, input).storeResultsTo(r, out);
    return {r, out};
}

} // namespace

TEST_F(PrivateBus, PluginsAreFoundByNameInAnyCaseOrByIdentityAndRunWithTheFrame)
{
    Started s({"automation/app_auto", "importer/app_imp_a"});
    ASSERT_TRUE(s.waitForFilters());
    AutomationService service(*s.app);
    std::string error;
    ASSERT_TRUE(service.start(error)) << error;

    EXPECT_EQ(call(*s.app, [&] { return canAutomate(*proxy()); }), 1);
    auto [r1, out1] = call(*s.app, [&] {
        return execute(*proxy(), "executeWithName", "FIXTURE.automation", "echo", sdbus::Variant(std::string("hello")));
    });
    EXPECT_EQ(r1, 0);
    EXPECT_EQ(out1.get<std::string>(), "hello");
    auto [r2, out2] = call(*s.app, [&] {
        return execute(*proxy(), "executeWithId", "{5A0E0000-0000-4000-8000-000000000020}", "frame",
                       sdbus::Variant(std::vector<std::uint8_t>()));
    });
    EXPECT_EQ(r2, 0);
    EXPECT_EQ(out2.get<std::int32_t>(), 1);
    auto [r3, out3] = call(*s.app, [&] {
        // A well-formed id that no plug-in has; the next call sends text that is no id. Both must
        // come back as the same failure code in a normal reply.
        return execute(*proxy(), "executeWithId", "{00000000-0000-4000-8000-000000000099}", "echo",
                       sdbus::Variant(std::int32_t(1)));
    });
    EXPECT_EQ(r3, BrimvexApp::E_FAIL_);
    auto [r4, out4] = call(*s.app, [&] {
        return execute(*proxy(), "executeWithId", "not an id", "echo", sdbus::Variant(std::int32_t(1)));
    });
    EXPECT_EQ(r4, BrimvexApp::E_FAIL_);
    auto [r5, out5] = call(*s.app, [&] {
        // Here the plug-in is found and the command is what fails.
        return execute(*proxy(), "executeWithName", "Fixture.Automation", "nosuchmethod", sdbus::Variant(true));
    });
    EXPECT_EQ(r5, BrimvexApp::E_FAIL_);
    service.stop();
}

TEST_F(PrivateBus, WithoutAutomationPluginsNothingRunsAndASecondServiceIsRefused)
{
    Started s({"importer/app_imp_a"});
    ASSERT_TRUE(s.waitForFilters());
    // Declared after s, so it is destroyed first and its reference to the application stays valid
    // to the end.
    AutomationService service(*s.app);
    std::string error;
    ASSERT_TRUE(service.start(error)) << error;
    EXPECT_EQ(call(*s.app, [&] { return canAutomate(*proxy()); }), 0);
    auto [r, out] = call(*s.app, [&] {
        return execute(*proxy(), "executeWithName", "Fixture.Automation", "echo", sdbus::Variant(true));
    });
    EXPECT_EQ(r, BrimvexApp::E_FAIL_);

    // The first service is still running on this bus, so the second start has to fail and give a
    // reason.
    AutomationService second(*s.app);
    EXPECT_FALSE(second.start(error));
    EXPECT_FALSE(error.empty());
}

TEST_F(PrivateBus, TheCompanionsNotificationIsPostedToTheMainWindowWithoutWaiting)
{
    Started s({});
    ASSERT_TRUE(s.started);
    AutomationService service(*s.app);
    std::string error;
    ASSERT_TRUE(service.start(error)) << error;
    // The number of a registered message is known only at run time, so it is looked up by name.
    const std::uint32_t message = bvxsys::registerMessage(bvxui::kNotifyFromServiceMessage);
    ASSERT_NE(message, 0u);
    const auto received = [&] { return std::count(s.window->received.begin(), s.window->received.end(), message); };

    // Called from this thread, the UI thread, which serves nothing meanwhile: the call answers
    // at once and the message arrives when the UI thread runs again.
    proxy()->callMethod("notifyFromService").onInterface(AutomationService::kInterface);
    // Still zero, because the message is posted and not delivered from within the call.
    EXPECT_EQ(received(), 0);
    EXPECT_TRUE(pumpUntil(*s.app, [&] { return received() > 0; }, std::chrono::seconds(5)));
    // The condition is never true, so this pumps for the full 100 ms and gives a duplicate time to
    // arrive before the exact count.
    pumpUntil(*s.app, [] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(received(), 1);

    // Without a main window the announcement is dropped.
    s.app->setMainWindow(nullptr);
    proxy()->callMethod("notifyFromService").onInterface(AutomationService::kInterface);
    pumpUntil(*s.app, [] { return false; }, std::chrono::milliseconds(200));
    // The window comes back to show that the announcement was not kept for later delivery.
    s.app->setMainWindow(s.window.get());
    pumpUntil(*s.app, [] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(received(), 1);
    service.stop();
}

TEST_F(PrivateBus, ALostBusEndsOnlyTheAutomationAndTheViewerGoesOn)
{
    Started s({"importer/app_imp_a"});
    ASSERT_TRUE(s.waitForFilters());
    AutomationService service(*s.app);
    std::string error;
    ASSERT_TRUE(service.start(error)) << error;
    // Shows that the bus worked before it is taken away.
    EXPECT_EQ(call(*s.app, [&] { return canAutomate(*proxy()); }), 0);

    // The bus daemon ends under the running service.
    ASSERT_EQ(::kill(m_pid, SIGKILL), 0);
    // The process is gone, so TearDown must not signal a pid the system may have given to another
    // one.
    m_pid = 0;
    // Nobody has called stop() yet: the service has to notice the lost connection by itself.
    EXPECT_TRUE(pumpUntil(*s.app, [&] { return !service.running(); }, std::chrono::seconds(10)));
    // The viewer still opens files, and the service stops cleanly.
    EXPECT_EQ(s.openAndWait(writeFile("after-bus.fxa", "passes 1\n")), 2);
    // Stopping a service that has already ended must be accepted too.
    service.stop();
    EXPECT_FALSE(service.running());
}
