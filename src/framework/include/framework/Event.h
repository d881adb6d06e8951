// A set-and-wait event for the program's threads (loader thread, background tasks).
#pragma once
#include "framework/framework_export.h"
#include "platform/Event.h"

namespace bvx {

/// An event one thread sets (`done`) and others wait for.  A manual-reset event stays
/// set once done; an auto-reset event releases one waiter and clears itself.
class FRAMEWORK_API Event {
public:
    /// `name` is accepted for compatibility and not used: events are process-local.
    Event(const wchar_t* name, bool manualReset, bool initialState);
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void done();
    /// Waits without time-out.
    void wait();
    /// Waits until the event is set, waking every `milliseconds` (0: polls) to run the
    /// pump hook so that the calling thread's queued work keeps flowing; returns only
    /// once the event is set.
    void alertWait(unsigned int milliseconds);

    /// Called by `alertWait` each time it wakes without the event (the UI thread
    /// installs a function that drains its message queue).  Process-wide; may be null.
    using PumpHook = void (*)();
    static void setPumpHook(PumpHook hook);

private:
    bvxsys::Event m_event;
};

} // namespace bvx
