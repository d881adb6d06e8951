#include "twinedge/ReleaseAside.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Notes which object was dropped, on which thread.
struct Log {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
};

struct Noted {
    Noted(Log& l, int n) : log(l), number(n) {}
    Noted(const Noted&) = delete;
    Log& log;
    int number;
    ~Noted()
    {
        const std::lock_guard<std::mutex> hold(log.mutex);
        log.order.push_back(number);
        log.threads.push_back(std::this_thread::get_id());
        log.changed.notify_all();
    }
};

} // namespace

// Objects given away are dropped on another thread, one after another in the order given, and
// the caller is not held up by them: an object that takes long to drop has not ended when its
// release returns.
TEST(ReleaseAside, DropsObjectsInOrderOnAnotherThread)
{
    Log log;
    const int count = 200;
    const auto slowStart = std::chrono::steady_clock::now();
    bvxheutils::releaseAside(std::shared_ptr<void>(new int(0), [&log](void* p) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        delete static_cast<int*>(p);
        const std::lock_guard<std::mutex> hold(log.mutex);
        log.order.push_back(-1);
        log.threads.push_back(std::this_thread::get_id());
    }));
    EXPECT_LT(std::chrono::steady_clock::now() - slowStart, std::chrono::milliseconds(200));
    for (int i = 0; i < count; ++i)
        bvxheutils::releaseAside(std::make_shared<Noted>(log, i));
    bvxheutils::releaseAside(nullptr);

    std::unique_lock<std::mutex> lock(log.mutex);
    ASSERT_TRUE(log.changed.wait_for(lock, std::chrono::seconds(30), [&] { return log.order.size() == count + 1u; }))
        << log.order.size() << " of " << count + 1 << " dropped";
    std::vector<int> expected{-1};
    for (int i = 0; i < count; ++i)
        expected.push_back(i);
    EXPECT_EQ(log.order, expected);
    for (const std::thread::id& id : log.threads)
        EXPECT_NE(id, std::this_thread::get_id());
}
