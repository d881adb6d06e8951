#include "twinedge/ReleaseAside.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace bvxheutils {
namespace {

class Releaser {
public:
    ~Releaser()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        if (m_worker.joinable())
            m_worker.join();
        m_queue.clear();
    }

    void add(std::shared_ptr<void> object)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_worker.joinable()) {
                try {
                    m_worker = std::thread([this] { run(); });
                } catch (const std::system_error&) {
                    // No thread to spare: dropped below, on this one.
                }
            }
            if (m_worker.joinable()) {
                m_queue.push_back(std::move(object));
                object.reset();
            }
        }
        m_wake.notify_one();
        object.reset();
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_queue.empty())
                return; // stopping with nothing left
            std::shared_ptr<void> next = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            next.reset();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<void>> m_queue;
    bool m_stop = false;
    std::thread m_worker;
};

} // namespace

void releaseAside(std::shared_ptr<void> object)
{
    if (!object)
        return;
    static Releaser releaser;
    releaser.add(std::move(object));
}

} // namespace bvxheutils
