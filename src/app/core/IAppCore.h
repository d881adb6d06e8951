#pragma once
// What the window and the automation service ask of the application core besides
// bvx::IApplication: start-up and shutdown, the UI thread's queue, the document and the
// recent files, the file and insert commands and the settings. BvxsApp implements it; the wx
// application makes it with createAppCore and the window holds it, so that the window needs
// no class of the core's implementation.
#include "framework/IApplication.h"
#include "platform/MessageQueue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bvx {
class PreferenceManager;
class Preferences;
} // namespace bvx
namespace bvxgl {
class Settings;
}
namespace bvxui {
class GUIManager;
class IResourceManager;
} // namespace bvxui

class BvxsCmdLineInfo;
class BvxsDoc;
class IMainWindow;
class RecentFileList;
struct FilterStrings;
struct OptionsRecord;

class IAppCore : public bvx::IApplication {
public:
    // Insert: which dialog the window shows for the document (Open for an empty one; Models
    // and ExternalFiles with the paths chosen, see InsertModels and InsertExternalFiles).
    enum class InsertKind { None, Open, ExternalFiles, Models, Unsupported };
    // The options sheet of the window: edits the record, true on OK. The module is the plug-in
    // library whose page comes last (null: none).
    using OptionsSheet = std::function<bool(OptionsRecord& record, bvx::HINSTANCE module)>;

    ~IAppCore() override = default;

    // ---- start-up and shutdown ----
    // Start-up without a window; false when start-up must end.
    virtual bool InitInstance(const std::vector<std::wstring>& args) = 0;
    // Before the main window is made: asks for the command line's file, so that it is read
    // while the window is built (FinishStartup then does not ask again).
    virtual void StartCommandLineOpen() = 0;
    // After the main window exists (or at once without one).
    virtual void FinishStartup() = 0;
    // Stops the loader thread; 1 when it did not end and was left running, else 0.
    virtual int ExitInstance() = 0;
    virtual void markStartTick() = 0;
    virtual const BvxsCmdLineInfo* commandLine() const = 0;

    // ---- messages of the UI thread ----
    virtual const std::shared_ptr<bvxsys::MessageQueue>& queue() const = 0;
    // Handles one message of the application's or the main window's queue; 1 when handled.
    virtual std::intptr_t handleMessage(const bvxsys::Message& message) = 0;
    // Handles everything queued now; the number handled.
    virtual std::size_t pump() = 0;

    // ---- the main window and the toolkit ----
    virtual void setMainWindow(IMainWindow* window) = 0;
    virtual IMainWindow* mainWindow() const = 0;
    // Makes the main window when an automation call needs one (set by the wx application).
    virtual void setWindowMaker(std::function<void()> maker) = 0;
    virtual void ensureMainWindow() = 0;
    virtual void setOptionsSheet(OptionsSheet sheet) = 0;
    virtual void SetGuiManagers(std::shared_ptr<bvxui::GUIManager> gui,
                                std::shared_ptr<bvxui::IResourceManager> resources) = 0;
    virtual void ShowLoadProgress() = 0;

    // ---- commands ----
    virtual void RescanPlugins() = 0;
    virtual void OnCancelOperation() = 0;
    // Printer set-up: counts the usage event "print" (the window shows the dialog).
    virtual void OnFilePrintSetup() = 0;
    // File commands are enabled only while no load and no export runs.
    virtual bool OnUpdateFileCommand() const = 0;
    virtual bool OnUpdateInsert() const = 0;
    // The Insert command: new models go to the root; shows the progress bar.
    virtual InsertKind OnInsert() = 0;
    // The insert kind of the document; Unsupported also shows its status text.
    virtual InsertKind Insert() = 0;
    // The paths chosen in the insert dialog; the number of records added.
    virtual int InsertModels(const std::vector<std::wstring>& paths) = 0;
    virtual int InsertExternalFiles(const std::vector<std::wstring>& paths) = 0;
    // The recent-file list, read from the settings store at first use.
    virtual RecentFileList& recentFiles() = 0;

    // ---- the application's objects ----
    virtual BvxsDoc& document() = 0;
    virtual std::shared_ptr<bvx::PreferenceManager> GetPreferenceManager() const = 0;
    virtual std::shared_ptr<bvxgl::Settings> GetSettings() const = 0;
    // The filters of the last filter answer (null until it came).
    virtual FilterStrings* GetFilterRecord() const = 0;
    virtual std::wstring GetOpenFilter() const = 0;
    // The options the next export hands its exporter instead of the exporter's own (null: none);
    // the export asked for next takes them.
    virtual void setNextExportOptions(std::shared_ptr<bvx::Preferences> options) = 0;
};

// The application core the program runs on (a BvxsApp with its default options).
std::unique_ptr<IAppCore> createAppCore();
