// Message queues of windows and threads: what the program's threads use to talk to each other
// instead of sharing locks. Every target (a window or a thread) owns one queue, known to
// everyone else by its target id. Posting from any thread never waits for the owner; the owner
// takes the messages in posting order, from its own loop (a thread) or from the toolkit's loop
// (a window: the wake function schedules a drain there). A send waits until the owner has
// handled the message and hands back the owner's answer. A target that is gone takes nothing:
// posting to it answers false, sending answers no value.
#pragma once

#include "platform/platform_export.h"

#include <any>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace bvxsys {

// Message numbers keep the values Windows gives them.
constexpr std::uint32_t kQuitMessage = 0x0012;      // WM_QUIT
constexpr std::uint32_t kAppMessageBase = 0x8000;   // WM_APP: the application's own messages

// A message may own a payload (any copyable value, typically a std::shared_ptr or std::weak_ptr
// of a typed record, read back with payloadAs): it goes with the message, so a post that fails
// or a message left in a closed queue frees it.
struct Message {
    std::uint32_t id = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    std::any payload;
};

// The message's payload when it is a P; null otherwise.
template <class P>
const P* payloadAs(const Message& message)
{
    return std::any_cast<P>(&message.payload);
}

// The id of a target's queue; 0 is no target.
using TargetId = std::uint64_t;

class PLATFORM_API MessageQueue {
public:
    // Answers a message; its value goes back to the sender of a sent message.
    using Handler = std::function<std::intptr_t(const Message&)>;
    // Called on the posting thread after each post or send, outside every lock of the queue;
    // must not wait (a window schedules a drain on its toolkit loop).
    using Wake = std::function<void()>;

    // A new open queue with a target id of its own. The calling thread is its owner: a send
    // from that thread runs the handler at once instead of waiting for itself.
    static std::shared_ptr<MessageQueue> create();
    // The queue of the calling thread, made on first use and closed when the thread ends.
    static std::shared_ptr<MessageQueue> ofCurrentThread();
    // The open queue of a target, or null when the target is gone.
    static std::shared_ptr<MessageQueue> find(TargetId target);

    ~MessageQueue();
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    TargetId target() const noexcept { return m_target; }

    // ---- any thread ----
    // Appends the message; false when the queue is closed. Never waits for the owner.
    bool post(std::uint32_t id, std::uintptr_t wParam = 0, std::intptr_t lParam = 0, std::any payload = {});
    // Hands the message to the owner's handler and waits for its answer, at most timeout
    // (negative: no limit). No value when the queue is or gets closed before the message was
    // handled, when it has no handler, or on time-out.
    std::optional<std::intptr_t> send(std::uint32_t id, std::uintptr_t wParam = 0, std::intptr_t lParam = 0,
                                      std::chrono::milliseconds timeout = std::chrono::milliseconds(-1));

    // ---- the owner ----
    void setHandler(Handler handler);
    void setWake(Wake wake);
    // Takes the next posted message, waiting at most timeout (negative: no limit); sent messages
    // that arrive meanwhile are answered through the handler first. False on time-out or once
    // the queue is closed.
    bool get(Message& out, std::chrono::milliseconds timeout = std::chrono::milliseconds(-1));
    // get without waiting.
    bool peek(Message& out);
    // Hands every message queued now to the handler, sent ones first; the number handled.
    // Messages posted by the handler itself wait for the next drain.
    std::size_t drain();
    // Closes the queue (the owner does when its target goes away; the destructor and the end of
    // a thread close too): later posts and sends fail, waiting senders get no value. Gives back
    // the posted messages that were never taken, so that the owner can free what they carry.
    std::vector<Message> close();
    bool isClosed() const;

private:
    struct State;
    explicit MessageQueue(TargetId target);
    // Queues a send for the owner's thread; false with the answer in `now` when it is settled at
    // once (closed, no handler, or sent by the owner itself).
    bool enqueueSend(const Message& message, std::future<std::optional<std::intptr_t>>& answer,
                     std::optional<std::intptr_t>& now);
    friend PLATFORM_API std::optional<std::intptr_t> sendMessage(TargetId, std::uint32_t, std::uintptr_t,
                                                                 std::intptr_t, std::chrono::milliseconds, std::any);

    const TargetId m_target;
    std::unique_ptr<State> m_state;
};

// Post and send by target id; false or no value when the target is gone. A sender waiting here
// holds no reference of the queue, so the owner releasing it ends the wait.
PLATFORM_API bool postMessage(TargetId target, std::uint32_t id, std::uintptr_t wParam = 0,
                              std::intptr_t lParam = 0, std::any payload = {});
PLATFORM_API std::optional<std::intptr_t> sendMessage(TargetId target, std::uint32_t id, std::uintptr_t wParam = 0,
                                                      std::intptr_t lParam = 0,
                                                      std::chrono::milliseconds timeout = std::chrono::milliseconds(-1),
                                                      std::any payload = {});

} // namespace bvxsys
