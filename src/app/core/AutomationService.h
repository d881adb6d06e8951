#pragma once
// The automation methods on the user's session bus: service "org.brimvex.Application", object
// "/org/brimvex/Application", interface "org.brimvex.Application" with
//   CanAutomate() -> i
//   executeWithName(s progId, s method, v input) -> (i result, v output)
//   executeWithId(s id, s method, v input) -> (i result, v output)
//   notifyFromService() -> ()
// The result is the plug-in's HRESULT value (0 success, 0x80004005 failure). Values are
// booleans, 32-bit integers, doubles or texts; "nothing" travels as an empty byte array. Calls
// from another user are refused. The bus thread hands every call to the UI thread and waits,
// except notifyFromService: the companion notification program calls it to announce new
// notifications, and it only posts the message "NOTIFICATION_FROM_BVXSERVICE" (parameters 0)
// to the main window's queue, which passes it on to the plug-in windows that asked for it. It
// answers at once; without a main window the announcement is dropped.
#include <memory>
#include <string>

class IAppCore;
class BrimvexApp;

class AutomationService {
public:
    static constexpr const char* kServiceName = "org.brimvex.Application";
    static constexpr const char* kObjectPath = "/org/brimvex/Application";
    static constexpr const char* kInterface = "org.brimvex.Application";

    explicit AutomationService(IAppCore& app);
    ~AutomationService();
    AutomationService(const AutomationService&) = delete;
    AutomationService& operator=(const AutomationService&) = delete;

    // Connects to the session bus and takes the service name; false (with `error`) when there
    // is no session bus or another program holds the name.
    bool start(std::string& error);
    void stop();
    bool running() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
