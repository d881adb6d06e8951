#include "framework/Event.h"

#include <atomic>
#include <thread>

namespace bvx {

namespace {
std::atomic<Event::PumpHook> g_pumpHook{nullptr};
}

Event::Event(const wchar_t*, bool manualReset, bool initialState) : m_event(manualReset, initialState) {}

Event::~Event() = default;

void Event::done()
{
    m_event.set();
}

void Event::wait()
{
    m_event.wait();
}

void Event::alertWait(unsigned int milliseconds)
{
    for (;;) {
        if (m_event.waitFor(static_cast<long>(milliseconds)))
            return;
        if (PumpHook hook = g_pumpHook.load())
            hook();
        else if (milliseconds == 0)
            std::this_thread::yield();
    }
}

void Event::setPumpHook(PumpHook hook)
{
    g_pumpHook.store(hook);
}

} // namespace bvx
