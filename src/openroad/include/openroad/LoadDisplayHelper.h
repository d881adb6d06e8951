#pragma once
// Carries one open, reload or new document between the loader thread and the UI thread: what
// the load needs (path, option, load mode, preferences, status manager, schema factory) and
// what the display needs (staging document, status, completion callback, post task).
//
// Shared between the threads: the staging document is only copied in and out under the
// helper's lock, the status of each pass travels with its answer, and the post-compute task
// is stored before the last answer of the import is posted.
#include "framework/IApplication.h"
#include "framework/imp/IDisplayHelper.h"
#include "framework/imp/ILoadHelper.h"
#include "framework/imp/ImportCodes.h"
#include "openroad/ModelPath.h"
#include "openroad/OpenAnswer.h"
#include "openroad/openroad_export.h"
#include "platform/MessageQueue.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace bvx {
class IBackgroundTask;
class IDocument;
class IFrame;
class IStatusManager;
class Preferences;
} // namespace bvx
namespace bvximp {
class IDisplayer;
class ILoader;
class ImportFactoryManager;
} // namespace bvximp

namespace bvxopen {

class ICanvasFactories;

class OPENROAD_API LoadDisplayHelper : public bvximp::ILoadHelper,
                                       public bvximp::IDisplayHelper,
                                       public std::enable_shared_from_this<LoadDisplayHelper> {
public:
    using LoadDoneCallback = bvx::IApplication::LoadDoneCallback;
    // Where the import requests go, and where each pass is answered (the main window's queue
    // when there is one, else the application thread's).
    using AnswerTarget = std::function<bvxsys::TargetId()>;

    LoadDisplayHelper(bvxsys::TargetId loaderThread, std::shared_ptr<ICanvasFactories> canvasFactories,
                      std::shared_ptr<bvximp::ImportFactoryManager> importFactories, AnswerTarget answerTarget);
    ~LoadDisplayHelper() override;

    void prepare(std::shared_ptr<bvxsg::IFactory> factory, const int& loadMode,
                 std::shared_ptr<bvx::Preferences> preferences, std::shared_ptr<bvx::IStatusManager> status,
                 LoadDoneCallback callback);

    // bvximp::ILoadHelper. The interface's wide text becomes the model path here; null keeps
    // the path.
    int load(const wchar_t* path, const int& option) override;
    // Keeps the path and the option and posts the import request (0 when it could not be
    // posted).
    int loadFile(const ModelPath& path, int option);
    int getLoadMode() const override;
    std::shared_ptr<bvx::IStatusManager> getStatusManager() const override;
    std::shared_ptr<bvx::Preferences> getPreferences() const override;
    std::shared_ptr<bvxsg::IFactory> getFactory() const override;

    // bvximp::IDisplayHelper
    void loaded(const int& status) override;
    bool display(std::shared_ptr<bvx::IFrame> frame) override;
    std::shared_ptr<bvx::IDocument> getDocument() const override { return m_staging; }
    // The path's wide text (a copy: the loader and UI threads both ask).
    std::wstring getPath() const override;
    int getOption() const override;

    void setPreferences(std::shared_ptr<bvx::Preferences> preferences);
    std::shared_ptr<bvximp::ILoader> getLoader(const wchar_t* path, std::shared_ptr<bvx::IDocument> document);
    std::shared_ptr<bvximp::IDisplayer> getDisplayer(std::shared_ptr<bvx::IDocument> document);
    // Displays the answered pass of `status` into the frame with the displayer of the staging
    // document (made once); Failed without one.
    DisplayStatus displayPass(int status, const std::shared_ptr<bvx::IFrame>& frame);
    // The loader thread stores the task; the application takes it once (null afterwards).
    void setPostTask(bvx::IBackgroundTask* task) { m_postTask.store(task); }
    bvx::IBackgroundTask* takePostTask() { return m_postTask.exchange(nullptr); }
    LoadDoneCallback getCallback() const { return m_callback; }
    // The answer's wParam: the pass status, and whether further passes of the import follow.
    static std::uintptr_t encodeAnswer(int status, bool more);
    static void decodeAnswer(std::uintptr_t wParam, int& status, bool& more);
    // The status of the last answered pass.
    int getStatus() const { return m_status.load(); }
    // The application records the status of the answer it handles.
    void setStatus(int status) { m_status.store(status); }
    // The name of the importer that reads the file (the loader thread keeps it); empty before.
    std::wstring importerName() const;
    void setImporterName(const std::wstring& name);
    // The model path (a copy: the loader and UI threads both ask); empty before a load.
    ModelPath path() const;
    // Keeps the path without asking for a load.
    void setPath(const ModelPath& path);

    // Staging document, under the helper's lock. The loader thread's documents and the UI
    // thread's never share a table (each is written by one thread at a time): `copyIn` stores a
    // copy of every data table of `source`, which stays in use; `handOver` takes the tables of a
    // source that is done with them (and empties it); `copyOut` hands the staged tables to
    // `target` and empties the staging; `clearStaging` empties it. No table of the renderer goes
    // through (bvximp::copyTables).
    void copyIn(const std::shared_ptr<bvx::IDocument>& source) override;
    void handOver(const std::shared_ptr<bvx::IDocument>& source) override;
    void copyOut(const std::shared_ptr<bvx::IDocument>& target) override;
    void clearStaging() override;

    // While held, the answer of the newest pass waits until the next pass or release(); the
    // loader thread holds the answers of one import so that its last answer leaves after the
    // post-compute task was stored, and every earlier answer says that more passes follow.
    void holdAnswers();
    void releaseAnswers();

private:
    void post(int status, bool more);
    int request(const ModelPath* path, int option);

    const bvxsys::TargetId m_thread;
    std::shared_ptr<ICanvasFactories> m_canvasFactories;
    std::shared_ptr<bvximp::ImportFactoryManager> m_importFactories;
    AnswerTarget m_answerTarget;

    mutable std::mutex m_mutex; // guards everything below that both threads reach
    std::shared_ptr<bvx::IStatusManager> m_statusManager;
    std::shared_ptr<bvx::Preferences> m_preferences;
    std::shared_ptr<bvxsg::IFactory> m_factory;
    int m_loadMode = bvximp::LOAD_MODE_DEFAULT;
    ModelPath m_path;
    std::wstring m_importer;
    std::shared_ptr<bvx::IDocument> m_staging;
    int m_option = -1;
    std::atomic<int> m_status{bvximp::IMPORT_FAILED};
    LoadDoneCallback m_callback = nullptr;
    std::shared_ptr<bvximp::ILoader> m_loader;
    std::shared_ptr<bvximp::IDisplayer> m_displayer;
    std::atomic<bvx::IBackgroundTask*> m_postTask{nullptr};
    bool m_holding = false;
    bool m_hasHeld = false;
    int m_held = 0;
};

} // namespace bvxopen
