#pragma once
// The loader thread: owns every importer and exporter plug-in and runs what reads or writes
// model files (plug-in loading, imports, exports, rescans, background tasks). The UI thread
// talks to it only through its message queue (WM_LOADER_* requests); each request is answered
// by the next odd number, posted to the main window's queue when there is one, else to the
// application thread's (the filter answers always go to the application thread).
//
// Requests are taken one at a time in posting order, so an import that arrives while an export
// runs waits for it instead of being lost.
#include "platform/MessageQueue.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace bvx {
class Event;
class IBackgroundTask;
class IPlugin;
class PreferenceManager;
class PreferencesRegistry;
} // namespace bvx
namespace bvximp {
class ImportFactoryManager;
class ImportManager;
} // namespace bvximp
namespace bvxexp {
class ExportManager;
}
namespace bvxopen {
class ICanvasFactories;
class LoadDisplayHelper;
} // namespace bvxopen
struct FilterStrings;

class BackgroundThread {
public:
    // The target of the import, export and task answers: the main window's queue when there is
    // one, else the application thread's.
    using AnswerTarget = std::function<bvxsys::TargetId()>;

    BackgroundThread(bvxsys::TargetId appThread, AnswerTarget answerTarget);
    ~BackgroundThread();
    BackgroundThread(const BackgroundThread&) = delete;
    BackgroundThread& operator=(const BackgroundThread&) = delete;

    // Before start: the event the application signals once its thread takes posted messages.
    void setCanPostEvent(std::shared_ptr<bvx::Event> event) { m_canPostEvent = std::move(event); }
    // Starts the thread; requests posted before wait in its queue. False when it cannot start.
    bool start();
    // Asks the thread to end and waits up to `timeout` for it. False when it did not end in
    // time: it is left running (never killed) and this object must then stay alive.
    bool stop(std::chrono::milliseconds timeout);
    bvxsys::TargetId target() const { return m_queue->target(); }

    // The helper of the current open or reload (UI thread).
    bvxopen::LoadDisplayHelper*
    CreateLoadDisplayHelper(std::shared_ptr<bvximp::ImportFactoryManager> importFactories,
                            std::shared_ptr<bvxopen::ICanvasFactories> canvasFactories);
    void DeleteLoadDisplayHelper();
    bvxopen::LoadDisplayHelper* GetLoadDisplayHelper() const;
    // True when `helper` is still the current helper (answers for a deleted one are ignored).
    bool isCurrent(const void* helper) const;

    bool isExporting() const { return m_exporting.load(); }

private:
    void run();
    void InitInstance();
    void ExitInstance();
    // Writes the importers' and exporters' preferences (at exit, and after the options sheet's OK).
    void SavePreferences();
    void dispatch(const bvxsys::Message& message);
    void OnLoadPlugins(bvx::PreferenceManager* preferences);
    void OnImport(const bvxsys::Message& m);
    void OnExport(const bvxsys::Message& m);
    void OnRescan();
    void OnRunTask(const bvxsys::Message& m);
    // A new copy of the filters for the application, which owns and frees it.
    std::shared_ptr<FilterStrings> buildFilters() const;
    // Answers go to the window's queue when there is one, else to the application thread's;
    // the payload goes with the message.
    void answer(std::uint32_t id, std::any payload);
    void answerApp(std::uint32_t id, std::any payload);

    const bvxsys::TargetId m_appThread;
    AnswerTarget m_answerTarget;
    std::shared_ptr<bvxsys::MessageQueue> m_queue;
    std::thread m_thread;
    std::promise<void> m_ended;
    std::future<void> m_endedFuture;

    std::shared_ptr<bvx::Event> m_canPostEvent;
    std::shared_ptr<bvximp::ImportManager> m_importManager;
    std::shared_ptr<bvxexp::ExportManager> m_exportManager;
    bvx::PreferenceManager* m_preferenceManager = nullptr; // the application's
    std::shared_ptr<bvx::PreferencesRegistry> m_registry;

    mutable std::mutex m_helperMutex;
    std::shared_ptr<bvxopen::LoadDisplayHelper> m_loadDisplayHelper;

    std::atomic<bool> m_ready{true};
    std::atomic<bool> m_exporting{false};
    // Set by stop: a task that runs then, or is taken after, is cancelled, so that the thread
    // ends now. The running task stays alive meanwhile: its completion, which deletes it, runs
    // on the UI thread, which waits in stop.
    std::atomic<bool> m_stopping{false};
    std::mutex m_taskMutex;
    bvx::IBackgroundTask* m_runningTask = nullptr;
};
