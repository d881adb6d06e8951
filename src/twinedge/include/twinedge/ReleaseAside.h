#pragma once
// Freeing large objects away from the work that follows them. Giving hundreds of megabytes back
// to the system takes a noticeable time on the thread that frees them (the pages are unmapped
// and handed back one by one); a read that is done with its file bytes, its working tables or
// its engine reader need not wait for that.
#include "twinedge/twinedge_export.h"

#include <atomic>
#include <functional>
#include <memory>

namespace bvxheutils {

// A worker thread of its own that drops the objects given to it one after another, in the
// order given. The worker is started with the first object; when it cannot be started, the
// object is dropped on the caller's thread (or, with keepWithoutWorker, stays queued for the
// next add, or for the end of the queue). The queue ends its worker once every queued object
// is dropped.
class TWINEDGE_API ReleaseQueue {
public:
    struct Hooks {
        // Run first on the worker.
        std::function<void()> started;
        // Drops one object (by default: lets it go); `stopping` is set once the queue is being
        // destroyed.
        std::function<void(std::shared_ptr<void>&, const std::atomic<bool>& stopping)> release;
        bool keepWithoutWorker = false;
    };
    ReleaseQueue();
    explicit ReleaseQueue(Hooks hooks);
    ~ReleaseQueue();
    ReleaseQueue(const ReleaseQueue&) = delete;
    ReleaseQueue& operator=(const ReleaseQueue&) = delete;

    void add(std::shared_ptr<void> object);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// Drops object on the process's plain release queue. Objects still queued when the process ends
// are dropped before it ends. The object must not need the caller's thread.
TWINEDGE_API void releaseAside(std::shared_ptr<void> object);

} // namespace bvxheutils
