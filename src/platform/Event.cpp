#include "platform/Event.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace bvxsys {

struct Event::State {
    std::mutex mutex;
    std::condition_variable cv;
    bool set = false;
    bool manual = true;
};

Event::Event(bool manualReset, bool initiallySet) : state_(std::make_unique<State>())
{
    state_->manual = manualReset;
    state_->set = initiallySet;
}

Event::~Event() = default;

void Event::set()
{
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->set = true;
    }
    if (state_->manual)
        state_->cv.notify_all();
    else
        state_->cv.notify_one();
}

void Event::reset()
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->set = false;
}

bool Event::isSet() const
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->set;
}

void Event::wait()
{
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->cv.wait(lock, [this] { return state_->set; });
    if (!state_->manual)
        state_->set = false;
}

bool Event::waitFor(long timeoutMs)
{
    if (timeoutMs < 0) {
        wait();
        return true;
    }
    std::unique_lock<std::mutex> lock(state_->mutex);
    const auto timeout = std::chrono::milliseconds(timeoutMs);
    if (!state_->cv.wait_for(lock, timeout, [this] { return state_->set; }))
        return false;
    if (!state_->manual)
        state_->set = false;
    return true;
}

} // namespace bvxsys
