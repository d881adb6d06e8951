// The worker that frees finished exchange readers away from the load that used them.
#include "cadkit/engine/Engine.h"
#include "platform/ThreadSignalStack.h"
#include "twinedge/ReleaseAside.h"

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace bvxcad::engine {

void disposeInBackground(std::shared_ptr<void> reader)
{
    if (!reader)
        return;
    static bvxheutils::ReleaseQueue disposal([] {
        bvxheutils::ReleaseQueue::Hooks hooks;
        hooks.started = [] { bvxsys::prepareThreadSignalStack(); };
        // Frees under the reader mutex. When the process ends while a read still holds the
        // mutex, the object is left for the end of the process instead: the process must not
        // hang.
        hooks.release = [](std::shared_ptr<void>& object, const std::atomic<bool>& stopping) {
            std::unique_lock<std::mutex> reading(readerMutex(), std::defer_lock);
            while (!reading.try_lock()) {
                if (stopping) {
                    new std::shared_ptr<void>(std::move(object)); // deliberately never freed
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            object.reset();
            reading.unlock();
            // Hand the freed blocks back, as the load does with its own.
            ::malloc_trim(0);
        };
        // A worker that cannot be started leaves the object queued for the next add, or for the
        // end of the process.
        hooks.keepWithoutWorker = true;
        return hooks;
    }());
    disposal.add(std::move(reader));
}

} // namespace bvxcad::engine
