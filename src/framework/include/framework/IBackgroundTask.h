// Work the program runs on its loader thread for plug-ins and back ends, with cancel and a
// completion call on the UI thread.
#pragma once
#include "framework/framework_export.h"

#include <atomic>

namespace bvx {

class IApplication;

/// Work handed to the program's loader thread.  `run` runs there while `cancel` may be
/// called from the UI thread: the cancel flag is atomic.
class FRAMEWORK_API IBackgroundTask {
public:
    enum STATUS { SUCCESS = 0, FAILED = 1 };
    /// Completion function, called by the program on the UI thread after the task ran.
    using Callback = void (*)(IBackgroundTask* task, IApplication* app);

    IBackgroundTask();
    virtual ~IBackgroundTask();
    IBackgroundTask(const IBackgroundTask&) = delete;
    IBackgroundTask& operator=(const IBackgroundTask&) = delete;

    /// Runs the task and records its status; a throwing `run` gives FAILED and nothing
    /// escapes.
    void execute();
    void cancel() { m_cancelled.store(true, std::memory_order_release); }
    bool isCancelled() const { return m_cancelled.load(std::memory_order_acquire); }
    const STATUS& getStatus() const { return m_status; }

    /// Does the work (polling isCancelled) and returns the status.
    virtual STATUS run() = 0;

    Callback callback = nullptr;

private:
    STATUS m_status = SUCCESS;
    std::atomic<bool> m_cancelled{false};
};

} // namespace bvx
