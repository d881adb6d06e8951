#pragma once
// What the application tests share: a program folder of their own with chosen test plug-ins,
// the program's texts, a main window without a window, a stand-in for the canvas factories,
// and pumping the UI thread's queues until something happened.
#include "app/core/BvxsApp.h"
#include "app/core/BvxsDoc.h"
#include "app/core/IMainWindow.h"
#include "openroad/CanvasFactories.h"

#include "data/IActionFunctor.h"
#include "framework/IHint.h"
#include "framework/IView.h"
#include "platform/MessageQueue.h"
#include "rendermodel/SCRenderer.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace apptest {

// A fresh program folder below the test's private temporary folder, with the named test
// plug-ins ("importer/app_imp_a") copied into plugins/<kind>/; it becomes the program folder.
std::wstring makeProgramFolder(const std::vector<std::string>& fixtures);
// Copies one more test plug-in into the program folder.
void addFixture(const std::wstring& folder, const std::string& fixture);
// Loads the program's resource module so that texts are the program's own.
void loadTexts();
// Writes a text file and answers its path.
std::wstring writeFile(const std::string& name, const std::string& content);
// The path a wide file name stands for, as the program keeps it.
std::filesystem::path filePath(const std::wstring& name);

// Handles the application's and the window's queues until `done` answers true or the time is up.
bool pumpUntil(BvxsApp& app, const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

class RecordingView : public bvx::IView {
public:
    void OnUpdate(bvx::IHint* hint) override { hints.push_back(hint ? hint->getType() : -1); }
    int count(short code) const;
    std::vector<short> hints;
};

class CountingOptimizer : public bvxsg::IActionFunctor {
public:
    bool execute(const int& key) override
    {
        keys.push_back(key);
        return true;
    }
    std::vector<int> keys;
};

// Gives the renderer schema an optimiser (no canvas), or fails when `works` is false.
class FakeCanvasFactories : public bvxopen::ICanvasFactories {
public:
    bool display(const std::shared_ptr<bvx::IDocument>& document, const std::shared_ptr<bvxsg::IFactory>&) override;
    void releaseFactory(const std::shared_ptr<bvxsg::Schema>&) override { ++released; }
    bool works = true;
    int calls = 0;
    int released = 0;
    std::shared_ptr<CountingOptimizer> optimizer = std::make_shared<CountingOptimizer>();
};

// The main window without a window: its own queue (answers of the loader thread arrive there
// and are handed to the application), and a record of what the application asked of it.
class FakeMainWindow : public IMainWindow {
public:
    explicit FakeMainWindow(BvxsApp& app);
    ~FakeMainWindow() override;
    bvxsys::TargetId messageTarget() const override { return routeToWindow ? m_queue->target() : 0; }
    bvx::HWND viewWindow() const override { return nullptr; }
    void SetStatusText(const wchar_t* text) override { texts.push_back(text ? text : L""); }
    void ShowProgress(bool show) override { progressShown = show; }
    void SetProgress(int percent) override { progress.push_back(percent); }
    void ShowStatusButtons(bool show) override { statusButtons = show; }
    bool ReloadGuiPlugins() override { return guiReloadAnswer; }
    void UpdateFrameTitleForDocument(const wchar_t* title) override { this->title = title ? title : L""; }
    void Close() override { closed = true; }
    // While holding, an import's answer is kept in `held` (as a window whose view is not made
    // yet keeps it).
    bool holdAnswer(const bvxsys::Message& m) override;
    std::size_t drain() { return m_queue->drain(); }

    bool routeToWindow = true;
    bool holding = false;
    std::vector<bvxsys::Message> held;
    std::vector<std::uint32_t> received; // message ids that reached the window's queue
    std::vector<std::wstring> texts;
    std::vector<int> progress;
    bool progressShown = false;
    bool statusButtons = false;
    bool guiReloadAnswer = false;
    bool closed = false;
    std::wstring title;

private:
    std::shared_ptr<bvxsys::MessageQueue> m_queue;
};

extern FakeMainWindow* g_window; // pumped by pumpUntil when set

// An application with a fake window, a renderer schema and the fake canvas factories, started.
struct Started {
    // With `fakeCanvases` false the program's own canvas plug-ins are used; with
    // `openBeforeWindow` the command line's file is asked for before the window is there, as
    // the program does.
    explicit Started(const std::vector<std::string>& fixtures, BvxsApp::Options options = quickOptions(),
                     std::vector<std::wstring> args = {}, bool fakeCanvases = true,
                     bool openBeforeWindow = false);
    ~Started();
    static BvxsApp::Options quickOptions();
    bool waitForFilters();
    // Opens and waits until the load ended; answers the final load state.
    int openAndWait(const std::wstring& path);

    std::wstring folder;
    std::unique_ptr<BvxsApp> app;
    std::unique_ptr<FakeMainWindow> window;
    std::shared_ptr<FakeCanvasFactories> canvases = std::make_shared<FakeCanvasFactories>();
    std::shared_ptr<bvxgl::SCRenderer> renderer = std::make_shared<bvxgl::SCRenderer>();
    RecordingView view;
    bool started = false;
};

} // namespace apptest
