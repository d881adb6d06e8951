/*
 * Interrupts long work by polling: checkStep asks the calling thread's innermost watch, once its
 * interval has passed, whether to stop. Watches must be destroyed in reverse order of creation, on
 * their own thread.
 */
#include "data/StepWatch.h"

#include <utility>

namespace bvxsg {

namespace {

thread_local StepWatch* t_watch = nullptr;

} // namespace

const char* StepStopped::what() const noexcept { return "the step was stopped"; }

StepWatch::StepWatch(std::function<bool()> hook, std::chrono::milliseconds interval) :
    m_hook(std::move(hook)), m_interval(interval), m_next(std::chrono::steady_clock::now() + interval),
    m_outer(t_watch)
{
    t_watch = this;
}

StepWatch::~StepWatch() { t_watch = m_outer; }

void checkStep()
{
    StepWatch* watch = t_watch;
    // The hook's own work (the events it lets through) is not checked again.
    if (!watch || watch->m_inHook)
        return;
    // Once set, m_stopped is not cleared here, so later checks throw again without calling the
    // hook.
    if (!watch->m_stopped) {
        if (std::chrono::steady_clock::now() < watch->m_next)
            return;
        struct InHook {
            explicit InHook(bool& flag) : flag(flag) { flag = true; }
            // Clears the flag even when the hook throws.
            ~InHook() { flag = false; }
            bool& flag;
        };
        {
            const InHook inHook(watch->m_inHook);
            watch->m_stopped = watch->m_hook && watch->m_hook();
        }
        // The clock is read again after the hook, so a slow hook does not shorten the pause.
        watch->m_next = std::chrono::steady_clock::now() + watch->m_interval;
    }
    if (watch->m_stopped)
        throw StepStopped();
}

} // namespace bvxsg
