#include "app/core/AutomationService.h"

#include "app/core/BrimvexApp.h"
#include "app/core/GUIResourceManager.h"
#include "app/core/IAppCore.h"
#include "app/core/IMainWindow.h"
#include "app/core/Messages.h"

#include "platform/RegisteredMessage.h"
#include "platform/TextCodec.h"
#include "platform/ThreadSignalStack.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#ifdef BVX_HAVE_SDBUS
#include <sdbus-c++/sdbus-c++.h>
#include <unistd.h>
#endif

namespace {

// A call for the UI thread's queue, carried by the message.
std::any callHandle(std::function<void()> work)
{
    return std::make_shared<std::function<void()>>(std::move(work));
}

// Runs `work` on the UI thread and waits for it; false when the UI thread did not take it.
bool onUiThread(IAppCore& app, std::function<void()> work)
{
    const auto answer = bvxsys::sendMessage(app.queue()->target(), WM_APP_RUNCALL, 0, 0, std::chrono::seconds(120),
                                            callHandle(std::move(work)));
    return answer.has_value();
}

} // namespace

#ifdef BVX_HAVE_SDBUS

namespace {

// Posts "NOTIFICATION_FROM_BVXSERVICE" to the main window's queue from any thread, without
// waiting: the UI thread, which alone knows the main window, is asked to pass it on.
void postServiceNotification(IAppCore& app)
{
    const std::uint32_t message = bvxsys::registerMessage(bvxui::kNotifyFromServiceMessage);
    bvxsys::postMessage(app.queue()->target(), WM_APP_RUNCALL, 0, 0, callHandle([&app, message] {
                            if (IMainWindow* window = app.mainWindow())
                                if (const bvxsys::TargetId target = window->messageTarget())
                                    bvxsys::postMessage(target, message);
                        }));
}

bvxauto::Variant fromBus(const sdbus::Variant& v)
{
    if (v.containsValueOfType<bool>())
        return bvxauto::Variant(v.get<bool>());
    if (v.containsValueOfType<std::int32_t>())
        return bvxauto::Variant(v.get<std::int32_t>());
    if (v.containsValueOfType<std::uint32_t>())
        return bvxauto::Variant(v.get<std::uint32_t>());
    if (v.containsValueOfType<double>())
        return bvxauto::Variant(v.get<double>());
    if (v.containsValueOfType<std::string>())
        return bvxauto::Variant(bvxsys::fromUtf8(v.get<std::string>()));
    return bvxauto::Variant();
}

sdbus::Variant toBus(const bvxauto::Variant& v)
{
    switch (v.type()) {
    case bvxauto::Variant::BOOL:
        return sdbus::Variant(v.toBool());
    case bvxauto::Variant::INT32:
        return sdbus::Variant(v.toInt32());
    case bvxauto::Variant::UINT32:
        return sdbus::Variant(v.toUInt32());
    case bvxauto::Variant::DOUBLE:
        return sdbus::Variant(v.toDouble());
    case bvxauto::Variant::TEXT:
        return sdbus::Variant(bvxsys::toUtf8(v.toText()));
    default:
        return sdbus::Variant(std::vector<std::uint8_t>());
    }
}

} // namespace

struct AutomationService::Impl {
    explicit Impl(IAppCore& a) : app(a) {}
    IAppCore& app;
    std::unique_ptr<sdbus::IConnection> connection;
    std::unique_ptr<sdbus::IObject> object;
    std::unique_ptr<BrimvexApp> automation; // made on the UI thread at the first call
    std::thread loop;                       // runs the connection's event loop
    std::atomic<bool> lost{false};          // the bus went away: the loop has ended

    // Refuses a caller of another user (the session bus is the user's own, this is a second check).
    void checkCaller()
    {
        const sdbus::Message* message = object ? object->getCurrentlyProcessedMessage() : nullptr;
        if (!message)
            return;
        uid_t uid;
        try {
            uid = message->getCredsUid();
        } catch (const sdbus::Error&) {
            return; // the bus gave no credentials: its own policy decides
        }
        if (uid != ::geteuid())
            throw sdbus::Error("org.freedesktop.DBus.Error.AccessDenied", "automation is for this user only");
    }

    // What one call takes and gives; shared with the UI thread, so that a call the UI thread
    // takes late still finds it.
    struct Call {
        int kind = 0; // 0 CanAutomate, 1 by name, 2 by id
        std::wstring who;
        std::wstring method;
        bvxauto::Variant input;
        bvxauto::Variant output;
        std::int32_t result = BrimvexApp::E_FAIL_;
    };

    void run(const std::shared_ptr<Call>& call)
    {
        if (!onUiThread(app, [this, call]() {
                if (!automation)
                    automation = std::make_unique<BrimvexApp>(app);
                if (call->kind == 0)
                    call->result = automation->CanAutomate();
                else if (call->kind == 1)
                    call->result = automation->executeWithName(call->who, call->method, call->input, &call->output);
                else
                    call->result = automation->executeWithId(call->who, call->method, call->input, &call->output);
            }))
            throw sdbus::Error("org.freedesktop.DBus.Error.Failed", "the viewer did not take the call");
    }

    std::int32_t canAutomate()
    {
        checkCaller();
        auto call = std::make_shared<Call>();
        run(call);
        return call->result;
    }

    void notifyFromService()
    {
        checkCaller();
        postServiceNotification(app);
    }

    std::tuple<std::int32_t, sdbus::Variant> execute(bool byName, const std::string& who, const std::string& method,
                                                     const sdbus::Variant& input)
    {
        checkCaller();
        auto call = std::make_shared<Call>();
        call->kind = byName ? 1 : 2;
        call->who = bvxsys::fromUtf8(who);
        call->method = bvxsys::fromUtf8(method);
        call->input = fromBus(input);
        run(call);
        return {call->result, toBus(call->output)};
    }
};

AutomationService::AutomationService(IAppCore& app) : m_impl(std::make_unique<Impl>(app)) {}

AutomationService::~AutomationService() { stop(); }

bool AutomationService::start(std::string& error)
{
    if (m_impl->connection)
        return true;
    try {
        m_impl->connection = sdbus::createSessionBusConnection(kServiceName);
        m_impl->object = sdbus::createObject(*m_impl->connection, kObjectPath);
        Impl* impl = m_impl.get();
        m_impl->object->registerMethod("CanAutomate").onInterface(kInterface).implementedAs([impl]() {
            return impl->canAutomate();
        });
        m_impl->object->registerMethod("executeWithName")
            .onInterface(kInterface)
            .implementedAs([impl](const std::string& progId, const std::string& method, const sdbus::Variant& input) {
                return impl->execute(true, progId, method, input);
            });
        m_impl->object->registerMethod("executeWithId")
            .onInterface(kInterface)
            .implementedAs([impl](const std::string& id, const std::string& method, const sdbus::Variant& input) {
                return impl->execute(false, id, method, input);
            });
        m_impl->object->registerMethod("notifyFromService").onInterface(kInterface).implementedAs([impl]() {
            impl->notifyFromService();
        });
        m_impl->object->finishRegistration();
        // The bus loop runs on a thread of our own, so that it gets the program's signal
        // stack before it takes the first call.
        // A bus that goes away (the daemon ended, the connection broke) ends the loop with an
        // error: the viewer goes on without automation instead of ending with it.
        sdbus::IConnection* connection = m_impl->connection.get();
        m_impl->lost = false;
        m_impl->loop = std::thread([connection, impl] {
            bvxsys::prepareThreadSignalStack();
            try {
                connection->enterEventLoop();
            } catch (const sdbus::Error& e) {
                impl->lost = true;
                std::fprintf(stderr, "brimvex: the session bus was lost (%s: %s); automation is off\n",
                             e.getName().c_str(), e.getMessage().c_str());
            } catch (const std::exception& e) {
                impl->lost = true;
                std::fprintf(stderr, "brimvex: the session bus was lost (%s); automation is off\n", e.what());
            }
        });
    } catch (const sdbus::Error& e) {
        error = e.getName() + ": " + e.getMessage();
        m_impl->object.reset();
        m_impl->connection.reset();
        return false;
    }
    return true;
}

void AutomationService::stop()
{
    if (!m_impl || !m_impl->connection)
        return;
    try {
        m_impl->connection->leaveEventLoop();
    } catch (const std::exception&) {
        // a lost bus: the loop has ended already
    }
    if (m_impl->loop.joinable())
        m_impl->loop.join();
    try {
        m_impl->object.reset();
        m_impl->connection.reset();
    } catch (const std::exception&) {
        (void)m_impl->object.release(); // a broken connection is left to the end of the program
        (void)m_impl->connection.release();
    }
    m_impl->automation.reset();
}

bool AutomationService::running() const { return m_impl && m_impl->connection != nullptr && !m_impl->lost; }

#else

struct AutomationService::Impl {
    explicit Impl(IAppCore&) {}
};

AutomationService::AutomationService(IAppCore& app) : m_impl(std::make_unique<Impl>(app)) {}
AutomationService::~AutomationService() = default;

bool AutomationService::start(std::string& error)
{
    error = "this build has no session bus support";
    return false;
}

void AutomationService::stop() {}
bool AutomationService::running() const { return false; }

#endif
