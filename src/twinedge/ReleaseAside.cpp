/*
 * Shared objects are dropped on one background thread: add() queues an object under the mutex and
 * wakes the worker, which takes objects from the front and lets each go. The destructor sets the
 * stop flag, and the worker ends once it finds the queue empty.
 */
#include "twinedge/ReleaseAside.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace bvxheutils {

struct ReleaseQueue::Impl {
    Hooks hooks;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<void>> queue;
    std::atomic<bool> stopping{false};
    std::thread worker;

    void run()
    {
        if (hooks.started)
            hooks.started();
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping.load() || !queue.empty(); });
            if (queue.empty())
                return; // stopping with nothing left
            std::shared_ptr<void> next = std::move(queue.front());
            queue.pop_front();
            // The drop runs unlocked, so a slow one does not hold up add().
            lock.unlock();
            if (hooks.release)
                hooks.release(next, stopping);
            next.reset();
            lock.lock();
        }
    }
};

ReleaseQueue::ReleaseQueue() : m(std::make_unique<Impl>()) { }

ReleaseQueue::ReleaseQueue(Hooks hooks) : m(std::make_unique<Impl>()) { m->hooks = std::move(hooks); }

ReleaseQueue::~ReleaseQueue()
{
    {
        // Setting the flag under the mutex keeps the worker from testing it just before the change
        // and then sleeping through the notify.
        std::lock_guard<std::mutex> lock(m->mutex);
        m->stopping = true;
    }
    m->wake.notify_one();
    if (m->worker.joinable())
        m->worker.join();
    // Objects remain here only if no worker ever started and keepWithoutWorker is set; they are
    // dropped on this thread.
    m->queue.clear();
}

void ReleaseQueue::add(std::shared_ptr<void> object)
{
    {
        std::lock_guard<std::mutex> lock(m->mutex);
        // A failed start is tried again at the next add.
        if (!m->worker.joinable()) {
            try {
                Impl* impl = m.get();
                m->worker = std::thread([impl] { impl->run(); });
            } catch (const std::system_error&) {
                // No thread to spare (no room for its stack under a memory limit).
            }
        }
        if (m->worker.joinable() || m->hooks.keepWithoutWorker)
            m->queue.push_back(std::move(object));
    }
    m->wake.notify_one();
    object.reset(); // without a worker, dropped here
}

void releaseAside(std::shared_ptr<void> object)
{
    if (!object)
        return;
    static ReleaseQueue queue;
    queue.add(std::move(object));
}

} // namespace bvxheutils
