// What a plug-in may ask of the program: documents, loads, exports, background tasks, status;
// implemented by the program, used by GUI plug-ins and back ends.
#pragma once
#include "framework/Handles.h"
#include "framework/framework_export.h"

#include <functional>
#include <memory>
#include <string>

namespace bvx {

class IBackgroundTask;
class IDocument;
class IFrame;
class IStatusManager;
class IUpdater;

/// What a plug-in may ask of the application (implemented by the program).  Every
/// operation without a callback is the one with a callback called with a null callback.
class FRAMEWORK_API IApplication {
public:
    /// Open or reload finished: (import status, path, application).
    using LoadDoneCallback = void (*)(const int& status, const wchar_t* path, IApplication* app);
    /// Export finished: (exporter status, target path, application).
    using ExportDoneCallback = void (*)(const int& status, const wchar_t* path, IApplication* app);
    /// Fills the new empty document; sets `display` to have it displayed.
    using NewDocumentCallback = void (*)(IApplication* app, bool& display);
    /// A background task ran on the loader thread; called on the UI thread.
    using TaskDoneCallback = void (*)(IBackgroundTask* task, IApplication* app);

    virtual ~IApplication();

    virtual std::shared_ptr<IDocument> openDocument(const wchar_t* path) = 0;
    virtual std::shared_ptr<IDocument> openDocument(const wchar_t* path, LoadDoneCallback callback) = 0;
    virtual std::shared_ptr<IDocument> newDocument(const wchar_t* title) = 0;
    virtual std::shared_ptr<IDocument> newDocument(const wchar_t* title, NewDocumentCallback callback) = 0;
    virtual int reloadDocument() = 0;
    virtual int reloadDocument(LoadDoneCallback callback) = 0;
    /// Hands the export to the loader thread and returns 0 at once; the result reaches
    /// `callback`.
    virtual int exportDocument(const wchar_t* path, ExportDoneCallback callback) = 0;
    /// True from `exportDocument` until its answer reaches the callback. An exporter reads the
    /// open document on the loader thread meanwhile, so tools whose commands change the
    /// document disable them while it answers true. False by default.
    virtual bool isExportRunning();
    virtual void closeAllDocuments() = 0;
    virtual void setStatusText(const wchar_t* text) = 0;
    /// The options sheet; the settings page of `module` (a plug-in library, or null)
    /// comes after those of all other plug-ins.
    virtual void showOptions(HINSTANCE module) = 0;
    virtual void showOptions() = 0;
    virtual std::shared_ptr<IFrame> getFrame() = 0;
    virtual std::shared_ptr<IDocument> getDocument() = 0;
    virtual std::shared_ptr<IUpdater> getUpdater() = 0;
    virtual HWND getView() = 0;
    /// Posts the task to the loader thread; `callback` runs on the UI thread afterwards.
    virtual void postBackgroundTask(IBackgroundTask* task, TaskDoneCallback callback) = 0;
    virtual void setOverlayIcon(HICON icon, const wchar_t* description) = 0;
    /// Owned by the program.
    virtual IStatusManager* getStatusManager() = 0;
    /// Runs `work` on the UI thread and waits for it (at once when called there): an exporter
    /// on the loader thread draws its pictures this way, on the view's render context, which
    /// the UI thread keeps current. False when the UI thread did not take it. By default
    /// `work` runs on the calling thread.
    virtual bool runOnUiThread(const std::function<void()>& work);
};

} // namespace bvx
