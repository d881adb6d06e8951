#include "platform/MessageQueue.h"

#include <gtest/gtest.h>

#include <string>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace bvxsys;
using namespace std::chrono_literals;

namespace {

constexpr std::uint32_t kLoadPlugins = kAppMessageBase + 200;
constexpr std::uint32_t kPluginsLoaded = kAppMessageBase + 201;

} // namespace

TEST(MessageQueue, MessagesArriveInPostingOrderWithTheirNumbers)
{
    EXPECT_EQ(kAppMessageBase, 0x8000u);
    EXPECT_EQ(kQuitMessage, 0x12u);
    EXPECT_EQ(kLoadPlugins, 0x80C8u);

    auto q = MessageQueue::create();
    ASSERT_NE(q->target(), 0u);
    EXPECT_EQ(MessageQueue::find(q->target()), q);
    for (std::uintptr_t i = 0; i < 1000; ++i)
        ASSERT_TRUE(postMessage(q->target(), kLoadPlugins + static_cast<std::uint32_t>(i % 2), i,
                                -static_cast<std::intptr_t>(i)));
    Message m;
    for (std::uintptr_t i = 0; i < 1000; ++i) {
        ASSERT_TRUE(q->peek(m));
        EXPECT_EQ(m.id, kLoadPlugins + i % 2);
        EXPECT_EQ(m.wParam, i);
        EXPECT_EQ(m.lParam, -static_cast<std::intptr_t>(i));
    }
    EXPECT_FALSE(q->peek(m));
    EXPECT_FALSE(q->get(m, 20ms)); // times out when nothing comes
}

TEST(MessageQueue, ManyPostingThreadsLoseNothingAndKeepEachThreadsOrder)
{
    auto q = MessageQueue::create();
    const int threads = 8;
    const int each = 5000;
    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < each; ++i)
                ASSERT_TRUE(q->post(kAppMessageBase + static_cast<std::uint32_t>(t), static_cast<std::uintptr_t>(i)));
        });
    std::vector<int> next(threads, 0);
    Message m;
    for (int n = 0; n < threads * each; ++n) {
        ASSERT_TRUE(q->get(m, 10s));
        const int t = static_cast<int>(m.id - kAppMessageBase);
        ASSERT_GE(t, 0);
        ASSERT_LT(t, threads);
        EXPECT_EQ(m.wParam, static_cast<std::uintptr_t>(next[t]++));
    }
    for (auto& p : posters)
        p.join();
    EXPECT_FALSE(q->peek(m));
    for (int t = 0; t < threads; ++t)
        EXPECT_EQ(next[t], each);
}

TEST(MessageQueue, SendWaitsForTheOwnersAnswer)
{
    std::atomic<TargetId> loader{0};
    std::atomic<bool> handled{false};
    std::thread owner([&] {
        auto q = MessageQueue::ofCurrentThread();
        q->setHandler([&](const Message& m) -> std::intptr_t {
            std::this_thread::sleep_for(20ms); // the sender must still be waiting here
            handled = true;
            return static_cast<std::intptr_t>(m.wParam) * 2 + m.lParam;
        });
        loader = q->target();
        Message m;
        while (q->get(m) && m.id != kQuitMessage) {
        }
    });
    while (loader == 0)
        std::this_thread::yield();
    const auto answer = sendMessage(loader, kLoadPlugins, 20, 2);
    EXPECT_TRUE(handled);
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, 42);
    EXPECT_TRUE(postMessage(loader, kQuitMessage));
    owner.join();
    // The thread has ended: its queue is gone with it.
    EXPECT_FALSE(postMessage(loader, kLoadPlugins));
    EXPECT_FALSE(sendMessage(loader, kLoadPlugins));
}

TEST(MessageQueue, TargetThatIsGoneTakesNothing)
{
    auto q = MessageQueue::create();
    const TargetId target = q->target();
    q->setHandler([](const Message&) -> std::intptr_t { return 1; });
    ASSERT_TRUE(q->post(kPluginsLoaded, 7));

    // A sender waiting on another thread gets no value when the owner goes away.
    std::optional<std::intptr_t> answer = 5;
    std::atomic<bool> done{false};
    std::thread sender([&] {
        answer = sendMessage(target, kLoadPlugins);
        done = true;
    });
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(done);
    const std::vector<Message> left = q->close(); // what was never taken goes back to the owner
    sender.join();
    EXPECT_FALSE(answer);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].id, kPluginsLoaded);
    EXPECT_EQ(left[0].wParam, 7u);

    EXPECT_TRUE(q->isClosed());
    EXPECT_FALSE(q->post(kLoadPlugins));
    EXPECT_FALSE(q->send(kLoadPlugins));
    EXPECT_FALSE(postMessage(target, kLoadPlugins));
    EXPECT_EQ(MessageQueue::find(target), nullptr);
    Message m;
    EXPECT_FALSE(q->get(m)); // a closed queue never blocks its owner
    q.reset();
    EXPECT_FALSE(postMessage(target, kLoadPlugins));
    EXPECT_FALSE(postMessage(0, kLoadPlugins));

    // Released without a close: its senders are answered too.
    auto r = MessageQueue::create();
    r->setHandler([](const Message&) -> std::intptr_t { return 1; });
    const TargetId second = r->target();
    std::thread waiting([&] { answer = sendMessage(second, kLoadPlugins); });
    std::this_thread::sleep_for(30ms);
    r.reset();
    waiting.join();
    EXPECT_FALSE(answer);
}

TEST(MessageQueue, APayloadGoesWithItsMessage)
{
    // Handled, refused, or left in a queue that closes: the payload is freed each time, and
    // the handler reads it by its type.
    auto q = MessageQueue::create();
    std::string seen;
    q->setHandler([&seen](const Message& m) -> std::intptr_t {
        if (const auto* text = payloadAs<std::shared_ptr<std::string>>(m))
            seen = **text;
        EXPECT_EQ(payloadAs<std::shared_ptr<int>>(m), nullptr);   // another type reads as none
        return 1;
    });
    auto handled = std::make_shared<std::string>("handled");
    std::weak_ptr<std::string> handledRef = handled;
    ASSERT_TRUE(q->post(kPluginsLoaded, 0, 0, std::move(handled)));
    EXPECT_FALSE(handledRef.expired());   // held by the queued message
    EXPECT_EQ(q->drain(), 1u);
    EXPECT_EQ(seen, "handled");
    EXPECT_TRUE(handledRef.expired());

    auto left = std::make_shared<std::string>("left");
    std::weak_ptr<std::string> leftRef = left;
    ASSERT_TRUE(q->post(kPluginsLoaded, 0, 0, std::move(left)));
    const TargetId target = q->target();
    q->close();
    EXPECT_TRUE(leftRef.expired());

    auto refused = std::make_shared<std::string>("refused");
    std::weak_ptr<std::string> refusedRef = refused;
    EXPECT_FALSE(postMessage(target, kPluginsLoaded, 0, 0, std::move(refused)));
    EXPECT_TRUE(refusedRef.expired());
}

TEST(MessageQueue, OwnerDrainsFromItsLoopAfterAWake)
{
    // A window's queue: each post wakes the toolkit loop, which drains on its own thread.
    auto q = MessageQueue::create();
    std::atomic<int> wakes{0};
    std::vector<std::uint32_t> seen;
    q->setWake([&] { ++wakes; });
    q->setHandler([&](const Message& m) -> std::intptr_t {
        seen.push_back(m.id);
        if (m.id == kLoadPlugins)
            q->post(kPluginsLoaded); // handled by the next drain, not this one
        return 0;
    });
    std::thread poster([&] {
        q->post(kLoadPlugins);
        q->post(kAppMessageBase + 400);
    });
    poster.join();
    EXPECT_EQ(wakes, 2);
    EXPECT_EQ(q->drain(), 2u);
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{kLoadPlugins, kAppMessageBase + 400}));
    EXPECT_EQ(q->drain(), 1u);
    EXPECT_EQ(seen.back(), kPluginsLoaded);

    // A send from the owner's own thread is answered at once instead of waiting for itself.
    q->setHandler([](const Message& m) -> std::intptr_t { return m.lParam + 1; });
    const auto answer = q->send(kAppMessageBase + 402, 0, 41, 1s);
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, 42);

    // Without a handler nothing can answer.
    auto bare = MessageQueue::create();
    EXPECT_FALSE(bare->send(kLoadPlugins, 0, 0, 100ms));
}
