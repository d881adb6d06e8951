// The worker that frees finished exchange readers away from the load that used them.
#include "cadkit/engine/Engine.h"
#include "platform/ThreadSignalStack.h"

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <system_error>
#include <thread>

namespace bvxcad::engine {
namespace {

class Disposal {
public:
    ~Disposal()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        if (m_worker.joinable())
            m_worker.join();
    }

    void add(std::shared_ptr<void> object)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.push_back(std::move(object));
            // A worker that cannot be started (no room for its stack under a memory limit)
            // leaves the object queued for the next add, or for the end of the process.
            if (!m_worker.joinable()) {
                try {
                    m_worker = std::thread([this] { run(); });
                } catch (const std::system_error&) {
                }
            }
        }
        m_wake.notify_one();
    }

private:
    void run()
    {
        bvxsys::prepareThreadSignalStack();
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_queue.empty())
                return; // stopping with nothing left
            std::shared_ptr<void> next = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            release(std::move(next));
            lock.lock();
        }
    }

    // Frees under the reader mutex. When the process ends while a read still holds the mutex,
    // the object is left for the end of the process instead: the process must not hang.
    void release(std::shared_ptr<void> object)
    {
        std::unique_lock<std::mutex> reading(readerMutex(), std::defer_lock);
        while (!reading.try_lock()) {
            if (m_stop) {
                new std::shared_ptr<void>(std::move(object)); // deliberately never freed
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        object.reset();
        reading.unlock();
        // Hand the freed blocks back, as the load does with its own.
        ::malloc_trim(0);
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<void>> m_queue;
    std::atomic<bool> m_stop{false};
    std::thread m_worker;
};

} // namespace

void disposeInBackground(std::shared_ptr<void> reader)
{
    if (!reader)
        return;
    static Disposal disposal;
    disposal.add(std::move(reader));
}

} // namespace bvxcad::engine
