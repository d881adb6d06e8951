#pragma once
// The wx application object: the toolkit's application joined with bvx::IApplication, so that
// plug-ins find the host by a run-time cast of wxTheApp. It owns the application core
// (BvxsApp), forwards every bvx::IApplication call to it, drains the core's queue on the UI
// thread (CallAfter), makes the main window, and runs start-up and shutdown.
#include "framework/ui/IWApplication.h"

#include <wx/app.h>

#include <memory>

class AutomationService;
class IAppCore;

class BvxsWxApp : public bvxui::IWApplication<wxApp> {
public:
    BvxsWxApp();
    ~BvxsWxApp() override;

    bool OnInit() override;
    int OnExit() override;
    IAppCore& core() { return *m_core; }

    std::shared_ptr<bvx::IDocument> openDocument(const wchar_t* path) override;
    std::shared_ptr<bvx::IDocument> openDocument(const wchar_t* path, LoadDoneCallback callback) override;
    std::shared_ptr<bvx::IDocument> newDocument(const wchar_t* title) override;
    std::shared_ptr<bvx::IDocument> newDocument(const wchar_t* title, NewDocumentCallback callback) override;
    int reloadDocument() override;
    int reloadDocument(LoadDoneCallback callback) override;
    int exportDocument(const wchar_t* path, ExportDoneCallback callback) override;
    bool isExportRunning() override;
    void closeAllDocuments() override;
    void setStatusText(const wchar_t* text) override;
    void showOptions(bvx::HINSTANCE module) override;
    void showOptions() override;
    std::shared_ptr<bvx::IFrame> getFrame() override;
    std::shared_ptr<bvx::IDocument> getDocument() override;
    std::shared_ptr<bvx::IUpdater> getUpdater() override;
    bvx::HWND getView() override;
    void postBackgroundTask(bvx::IBackgroundTask* task, TaskDoneCallback callback) override;
    void setOverlayIcon(bvx::HICON icon, const wchar_t* description) override;
    bvx::IStatusManager* getStatusManager() override;

private:
    // Makes the main window once; false when none could be made.
    bool makeWindow();

    std::unique_ptr<IAppCore> m_core;
    std::unique_ptr<AutomationService> m_automation;
    bool m_windowMade = false;
};
