// Long steps of the UI thread (the scene optimiser over a model of many parts, say) call
// checkStep() as they go. While a StepWatch is in place on the thread, checkStep() calls the
// watch's hook once its interval has passed since the last call: the hook lets the window's
// events through and answers whether the step is to end, and then checkStep() throws
// StepStopped, which the owner of the watch catches. Without a watch checkStep() does nothing.
#pragma once

#include "data/data_export.h"

#include <chrono>
#include <exception>
#include <functional>

namespace bvxsg {

class DATA_API StepStopped : public std::exception {
public:
    const char* what() const noexcept override;
};

class DATA_API StepWatch {
public:
    // hook: true ends the step. It is called every `interval` at the most often.
    StepWatch(std::function<bool()> hook, std::chrono::milliseconds interval);
    ~StepWatch();
    StepWatch(const StepWatch&) = delete;
    StepWatch& operator=(const StepWatch&) = delete;

    // True when the hook asked for the end (the step then threw StepStopped).
    bool stopped() const { return m_stopped; }

private:
    friend void checkStep();
    std::function<bool()> m_hook;
    std::chrono::steady_clock::duration m_interval;
    std::chrono::steady_clock::time_point m_next;
    StepWatch* m_outer = nullptr;
    bool m_stopped = false;
    bool m_inHook = false;
};

// A point of a long step where it may end (see above).
DATA_API void checkStep();

} // namespace bvxsg
