/*
 * Passes bytes from a producer thread to a reader through a queue of chunks under one mutex. The
 * first read() starts the thread, whose put() calls append chunks and wait while the queue is
 * full; read() drains them and wakes the producer. One condition variable serves both sides, so
 * each change of the shared state notifies all waiters.
 */
#include "BytePump.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace bvxpdf3d {

struct BytePump::Impl {
    Producer producer;
    std::size_t limit;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::vector<std::uint8_t>> chunks;
    std::size_t offset = 0;   // read from the first chunk
    std::size_t waiting = 0;  // bytes in chunks not yet read
    bool ended = false, succeeded = false, stopped = false;
    bool started = false;     // the reader's own flag
    std::thread thread;

    bool put(const std::uint8_t* data, std::size_t size)
    {
        if (size == 0)
            return true;
        std::vector<std::uint8_t> chunk(data, data + size);
        std::unique_lock<std::mutex> lock(mutex);
        // The chunk is taken whole once there is any room: with a limit of 100 and 99 bytes
        // waiting, a chunk of 50 brings the queue to 149.
        changed.wait(lock, [&] { return stopped || waiting < limit; });
        if (stopped)
            return false;
        waiting += size;
        chunks.push_back(std::move(chunk));
        changed.notify_all();
        return true;
    }

    void run()
    {
        bool ok = false;
        try {
            ok = producer([this](const std::uint8_t* data, std::size_t size) { return put(data, size); });
        } catch (const std::exception&) {
            ok = false;
        }
        // Reached after an exception from the producer too; without ended the reader would wait
        // for ever.
        std::lock_guard<std::mutex> lock(mutex);
        ended = true;
        succeeded = ok;
        changed.notify_all();
    }
};

BytePump::BytePump(Producer producer, std::size_t limit) : m(std::make_unique<Impl>())
{
    m->producer = std::move(producer);
    // With a limit of 0 put() could never find room.
    m->limit = std::max<std::size_t>(limit, 1);
}

BytePump::~BytePump()
{
    {
        // Set under the mutex, so a put() between its check and its wait can't miss the wake-up.
        std::lock_guard<std::mutex> lock(m->mutex);
        m->stopped = true;
    }
    m->changed.notify_all();
    if (m->thread.joinable())
        m->thread.join();
}

std::size_t BytePump::read(std::uint8_t* to, std::size_t size)
{
    if (!m->started) {
        m->started = true;
        m->thread = std::thread([this] { m->run(); });
    }
    std::size_t done = 0;
    std::unique_lock<std::mutex> lock(m->mutex);
    while (done < size) {
        // Chunks left after the end are still handed out; the loop breaks when the queue is empty
        // as well.
        m->changed.wait(lock, [&] { return !m->chunks.empty() || m->ended; });
        if (m->chunks.empty())
            break;
        std::vector<std::uint8_t>& front = m->chunks.front();
        const std::size_t n = std::min(size - done, front.size() - m->offset);
        std::copy_n(front.data() + m->offset, n, to + done);
        done += n;
        m->offset += n;
        m->waiting -= n;
        if (m->offset == front.size()) {
            m->chunks.pop_front();
            m->offset = 0;
        }
        m->changed.notify_all();
    }
    return done;
}

bool BytePump::complete() const
{
    std::lock_guard<std::mutex> lock(m->mutex);
    return m->ended && m->succeeded && m->chunks.empty();
}

} // namespace bvxpdf3d
