#include "platform/MessageQueue.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace bvxsys {

namespace {

using Answer = std::optional<std::intptr_t>;

// A sent message and the promise of its answer; shared with the waiting sender, who may have
// given up (time-out) before the owner answers.
struct Pending {
    Message message;
    std::promise<Answer> answer;
};

// The open queues by target id. Never destroyed: thread queues close while the process exits.
struct Registry {
    std::mutex mutex;
    std::unordered_map<TargetId, std::weak_ptr<MessageQueue>> queues;
    std::atomic<TargetId> last{0};
};

Registry& registry()
{
    static Registry* r = new Registry;
    return *r;
}

// Closes the calling thread's queue when the thread ends.
struct ThreadQueue {
    std::shared_ptr<MessageQueue> queue;
    ~ThreadQueue()
    {
        if (queue)
            queue->close();
    }
};

} // namespace

struct MessageQueue::State {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<Message> posted;
    std::deque<std::shared_ptr<Pending>> sent;
    Handler handler;
    Wake wake;
    bool closed = false;
    std::thread::id owner = std::this_thread::get_id();

    // Answers every waiting send through the handler, which runs without the lock held.
    std::size_t answerSends(std::unique_lock<std::mutex>& lock)
    {
        std::size_t n = 0;
        while (!sent.empty()) {
            const std::shared_ptr<Pending> p = sent.front();
            sent.pop_front();
            const Handler h = handler;
            lock.unlock();
            try {
                p->answer.set_value(h ? Answer(h(p->message)) : Answer());
            } catch (...) {
                p->answer.set_value(Answer());
                lock.lock();
                throw;
            }
            lock.lock();
            ++n;
        }
        return n;
    }

    void wakeOwner(std::unique_lock<std::mutex>& lock)
    {
        const Wake w = wake;
        lock.unlock();
        ready.notify_all();
        if (w)
            w();
    }
};

MessageQueue::MessageQueue(TargetId target) : m_target(target), m_state(std::make_unique<State>()) {}

MessageQueue::~MessageQueue()
{
    close();
}

std::shared_ptr<MessageQueue> MessageQueue::create()
{
    Registry& r = registry();
    std::shared_ptr<MessageQueue> q(new MessageQueue(++r.last));
    const std::lock_guard<std::mutex> lock(r.mutex);
    r.queues[q->target()] = q;
    return q;
}

std::shared_ptr<MessageQueue> MessageQueue::ofCurrentThread()
{
    thread_local ThreadQueue mine;
    if (!mine.queue)
        mine.queue = create();
    return mine.queue;
}

std::shared_ptr<MessageQueue> MessageQueue::find(TargetId target)
{
    Registry& r = registry();
    std::shared_ptr<MessageQueue> q;
    {
        const std::lock_guard<std::mutex> lock(r.mutex);
        const auto it = r.queues.find(target);
        if (it != r.queues.end())
            q = it->second.lock();
    }
    return q && !q->isClosed() ? q : nullptr;
}

bool MessageQueue::post(std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam, std::any payload)
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    if (m_state->closed)
        return false;
    m_state->posted.push_back(Message{id, wParam, lParam, std::move(payload)});
    m_state->wakeOwner(lock);
    return true;
}

bool MessageQueue::enqueueSend(const Message& message, std::future<Answer>& answer, Answer& now)
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    if (m_state->closed || !m_state->handler) {
        now = std::nullopt;
        return false;
    }
    if (m_state->owner == std::this_thread::get_id()) {
        // The owner cannot wait for itself: its handler answers at once, as a window procedure
        // does.
        const Handler h = m_state->handler;
        lock.unlock();
        now = h(message);
        return false;
    }
    auto pending = std::make_shared<Pending>();
    pending->message = message;
    answer = pending->answer.get_future();
    m_state->sent.push_back(std::move(pending));
    m_state->wakeOwner(lock);
    return true;
}

namespace {

Answer waitForAnswer(std::future<Answer>& answer, std::chrono::milliseconds timeout)
{
    if (timeout.count() < 0)
        answer.wait();
    else if (answer.wait_for(timeout) != std::future_status::ready)
        return std::nullopt;
    return answer.get();
}

} // namespace

std::optional<std::intptr_t> MessageQueue::send(std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam,
                                                std::chrono::milliseconds timeout)
{
    std::future<Answer> answer;
    Answer now;
    if (!enqueueSend(Message{id, wParam, lParam, {}}, answer, now))
        return now;
    return waitForAnswer(answer, timeout);
}

void MessageQueue::setHandler(Handler handler)
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->handler = std::move(handler);
}

void MessageQueue::setWake(Wake wake)
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->wake = std::move(wake);
}

bool MessageQueue::get(Message& out, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock<std::mutex> lock(m_state->mutex);
    for (;;) {
        m_state->answerSends(lock);
        if (!m_state->posted.empty()) {
            out = std::move(m_state->posted.front());
            m_state->posted.pop_front();
            return true;
        }
        if (m_state->closed)
            return false;
        if (timeout.count() < 0) {
            m_state->ready.wait(lock);
        } else if (m_state->ready.wait_until(lock, deadline) == std::cv_status::timeout) {
            m_state->answerSends(lock);
            if (m_state->posted.empty())
                return false;
        }
    }
}

bool MessageQueue::peek(Message& out)
{
    return get(out, std::chrono::milliseconds(0));
}

std::size_t MessageQueue::drain()
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    std::size_t n = m_state->answerSends(lock);
    // Only what is queued now: a handler that posts to its own queue cannot keep this busy.
    for (std::size_t left = m_state->posted.size(); left > 0 && !m_state->posted.empty(); --left) {
        const Handler h = m_state->handler;
        if (!h)
            break;
        {
            // The message (and its payload) goes before the lock is taken again.
            const Message m = std::move(m_state->posted.front());
            m_state->posted.pop_front();
            lock.unlock();
            h(m);
        }
        lock.lock();
        ++n;
        n += m_state->answerSends(lock);
    }
    return n;
}

std::vector<Message> MessageQueue::close()
{
    std::deque<Message> posted;
    std::deque<std::shared_ptr<Pending>> sent;
    {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        if (m_state->closed)
            return {};
        m_state->closed = true;
        posted.swap(m_state->posted);
        sent.swap(m_state->sent);
        m_state->handler = nullptr;
        m_state->wake = nullptr;
    }
    m_state->ready.notify_all();
    for (const auto& p : sent)
        p->answer.set_value(Answer());
    {
        Registry& r = registry();
        const std::lock_guard<std::mutex> lock(r.mutex);
        r.queues.erase(m_target);
    }
    return std::vector<Message>(posted.begin(), posted.end());
}

bool MessageQueue::isClosed() const
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->closed;
}

bool postMessage(TargetId target, std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam, std::any payload)
{
    const std::shared_ptr<MessageQueue> q = MessageQueue::find(target);
    return q && q->post(id, wParam, lParam, std::move(payload));
}

std::optional<std::intptr_t> sendMessage(TargetId target, std::uint32_t id, std::uintptr_t wParam,
                                         std::intptr_t lParam, std::chrono::milliseconds timeout, std::any payload)
{
    std::future<Answer> answer;
    Answer now;
    {
        const std::shared_ptr<MessageQueue> q = MessageQueue::find(target);
        if (!q)
            return std::nullopt;
        if (!q->enqueueSend(Message{id, wParam, lParam, std::move(payload)}, answer, now))
            return now;
    } // no reference is held while waiting: a queue released by its owner answers no value
    return waitForAnswer(answer, timeout);
}

} // namespace bvxsys
