// A waitable event for threads of one process (manual or automatic reset).
#pragma once

#include "platform/platform_export.h"

#include <memory>

namespace bvxsys {

class PLATFORM_API Event {
public:
    // Manual reset: stays set until reset(). Automatic reset: a successful wait clears it, and
    // set() releases one waiter.
    explicit Event(bool manualReset = true, bool initiallySet = false);
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void set();
    void reset();
    bool isSet() const;
    void wait();
    // Waits at most timeoutMs milliseconds (0: just test, negative: no limit); true when the
    // event was set.
    bool waitFor(long timeoutMs);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace bvxsys
