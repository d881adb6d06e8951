// An application and an updater for plug-in tests: they record what a plug-in gives them (hints,
// status texts, option-sheet requests, exports) and hand the hints on to the views added.
#pragma once
#include "framework/IApplication.h"
#include "framework/IDocument.h"
#include "framework/IHint.h"
#include "framework/IUpdater.h"
#include "framework/IView.h"

#include <memory>
#include <string>
#include <vector>

namespace bvxtest {

class FakeUpdater : public bvx::IUpdater {
public:
    void addView(bvx::IView* view) override { views.push_back(view); }
    void update(bvx::IHint* hint) override
    {
        codes.push_back(hint->getType());
        documents.push_back(hint->getDocument());
        for (bvx::IView* view : views)
            view->OnUpdate(hint);
    }
    std::vector<short> codes;
    std::vector<std::shared_ptr<bvx::IDocument>> documents;
    std::vector<bvx::IView*> views;
};

class FakeApplication : public bvx::IApplication {
public:
    std::shared_ptr<bvx::IDocument> openDocument(const wchar_t*) override { return {}; }
    std::shared_ptr<bvx::IDocument> openDocument(const wchar_t*, LoadDoneCallback) override { return {}; }
    std::shared_ptr<bvx::IDocument> newDocument(const wchar_t*) override { return {}; }
    std::shared_ptr<bvx::IDocument> newDocument(const wchar_t*, NewDocumentCallback) override { return {}; }
    int reloadDocument() override { return 0; }
    int reloadDocument(LoadDoneCallback) override { return 0; }
    // Answers at once with exportStatus (the program answers later, from its loader thread).
    int exportDocument(const wchar_t* path, ExportDoneCallback callback) override
    {
        exports.emplace_back(path ? path : L"");
        if (callback)
            callback(exportStatus, path, this);
        return 0;
    }
    void closeAllDocuments() override {}
    void setStatusText(const wchar_t* text) override { statusTexts.emplace_back(text ? text : L""); }
    void showOptions(bvx::HINSTANCE module) override
    {
        ++optionsShown;
        optionsModule = module;
    }
    void showOptions() override { ++optionsShown; }
    std::shared_ptr<bvx::IFrame> getFrame() override { return {}; }
    std::shared_ptr<bvx::IDocument> getDocument() override { return document; }
    std::shared_ptr<bvx::IUpdater> getUpdater() override { return updater; }
    bvx::HWND getView() override { return view; }
    void postBackgroundTask(bvx::IBackgroundTask*, TaskDoneCallback) override {}
    void setOverlayIcon(bvx::HICON, const wchar_t*) override {}
    bvx::IStatusManager* getStatusManager() override { return nullptr; }

    // The last status text; empty when none was set.
    std::wstring statusText() const { return statusTexts.empty() ? std::wstring() : statusTexts.back(); }

    std::shared_ptr<bvx::IDocument> document = std::make_shared<bvx::IDocument>();
    std::shared_ptr<FakeUpdater> updater = std::make_shared<FakeUpdater>();
    bvx::HWND view = nullptr;
    int exportStatus = 0;
    std::vector<std::wstring> exports;
    std::vector<std::wstring> statusTexts;
    int optionsShown = 0;
    bvx::HINSTANCE optionsModule;
};

} // namespace bvxtest
