// The application's main window: ribbon on top, the outlook bar (components and annotations)
// docked left, the 3D view in the centre, the status bar below; all under one wxAuiManager.
// It hosts the GUI plug-ins' commands, takes dropped files, and is the main window the
// application core talks to (IMainWindow).
#pragma once

#include "app/core/IMainWindow.h"
#include "app/window/FrameDialogs.h"
#include "framework/ui/IWView.h"
#include "uikit/CBOutlookTabCtrl.h"

#include <wx/aui/framemanager.h>
#include <wx/bitmap.h>
#include <wx/cmndata.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

class IAppCore;
namespace bvx {
class IUpdater;
class Preferences;
} // namespace bvx
class wxMenu;
class wxRibbonBar;
class wxTimer;
class wxRibbonButtonBar;
class wxRibbonButtonBarEvent;
class wxUpdateUIEvent;
class wxSplashScreen;

namespace bvxui {
class BrimvexCategory;
class GUIManager;
class GUIResourceManager;
class StatusBar;
}

namespace bvxview {

class AnnotationList;
class BvxsView;
class ComponentPane;
struct ViewTools;

// The outlook bar: a tab control whose panes receive the document's hints.
class OutlookBar : public bvxui::IWView<bvxui::CBOutlookTabCtrl>
{
public:
    explicit OutlookBar(wxWindow* parent);
    void OnUpdate(bvx::IHint* hint) override;
    // Every tab's label as its tooltip: the tabs show their icons (the active one its label too
    // where there is room), so that all tabs fit the bar.
    void labelTabs();

private:
    // Whether the active tab shows its label beside the other tabs' icons.
    void fitTabs();
    std::shared_ptr<bool> m_labelActive = std::make_shared<bool>(true);
    void onPageChanged(wxAuiNotebookEvent& event);
};

struct FrameOptions
{
    bool showSplash = false;     // the edition parameter "show_splashscreen"
    bool twoDViewer = false;     // the drawing viewer: no component or annotation tab
};

class CMainFrame : public wxFrame, public IMainWindow
{
public:
    CMainFrame(IAppCore& app, const FrameOptions& options, const ViewTools& tools);
    ~CMainFrame() override;

    // Closes the pop-up of a folded ribbon panel that is open: whether there was one.
    bool closePanelPopUps();

    BvxsView* view() const { return m_view; }
    ComponentPane* components() const { return m_components; }
    AnnotationList* annotations() const { return m_annotations; }
    bvxui::StatusBar* statusBar() const { return m_statusBar; }
    OutlookBar* outlookBar() const { return m_outlook; }
    wxRibbonBar* ribbon() const { return m_ribbon; }
    const std::shared_ptr<bvxui::GUIResourceManager>& resourceManager() const { return m_resources; }
    // The GUI plug-ins of the program's folder, loaded when the frame was made.
    const std::shared_ptr<bvxui::GUIManager>& guiManager() const { return m_gui; }
    // The GUI plug-ins' pages of the options sheet; the plug-in of library `last` adds its last.
    void addSettingsPages(wxWindow* book, const bvx::HINSTANCE& last);
    // The frame's client area and the status bar below it as the screen shows them (the 3D view
    // drawn anew first).
    wxBitmap screenshot();

    // IMainWindow
    bvxsys::TargetId messageTarget() const override;
    bvx::HWND viewWindow() const override;
    void SetStatusText(const wchar_t* text) override;
    void ShowProgress(bool show) override;
    void SetProgress(int percent) override;
    void ShowStatusButtons(bool show) override;
    bool ReloadGuiPlugins() override;
    void UpdateFrameTitleForDocument(const wchar_t* title) override;
    // The title's modified mark again when the document's flag changed.
    void followModifiedMark();
    void Close() override { wxFrame::Close(); }
    void stepRunning(bool running) override;
    bool passEvents() override;
    bool holdAnswer(const bvxsys::Message& m) override;
    // Asks whether the modified document is saved before it is closed (only in a window a user
    // works in, never in an automated run); "Save" saves and waits for the save to finish.
    // False: the document must stay (cancelled, or the save did not succeed).
    bool SaveModified() override;

    // Opens the first of the dropped files; the others are ignored.
    bool openDropped(const wxArrayString& files);
    // Print and Print Preview are enabled: a model is shown and no load or export runs.
    bool canPrint() const;

    // An item of a ribbon button's drop-down menu; id 0 is a disabled caption.
    struct SubItem
    {
        int id;
        unsigned int label;  // string id
        int image;           // small image of the category, -1 none
        wxBitmap bitmap = {};
    };
    // The ribbon button of the recent documents (its drop-down lists them).
    static constexpr int kRecentListId = 57615;
    // The drop-down menu of button `id` on `bar` (the caller owns it); null when it has none.
    // Its items are enabled as their commands are now, and a pick runs the command. Menu item
    // ids stay below 32767, so the items count from kMenuItemBase; menuCommand maps them back.
    wxMenu* dropDownMenu(const wxRibbonButtonBar* bar, int id);
    static constexpr int kMenuItemBase = 30000;
    // The command of an item of the drop-down menu made last; 0 for none (a caption).
    int menuCommand(int itemId) const;
    // Whether the command is enabled now; buttons and menu items show the same.
    bool commandEnabled(int id) const;
    // The insert the scene tree starts for a missing reference: one file or folder fills the
    // topology's pending node.
    void insertFilesOrFolders() { insert(true); }
    // The file dialogs the commands show (tests put answers of their own in place).
    FrameDialogs& dialogs() { return m_dialogs; }

private:
    // The loader's answers to an import that come before the view has made its GL context (a
    // small model given on the command line reads faster than the window shows itself): they
    // wait, in order, until the view is made or cannot be, for at most five seconds; the
    // display step of an answer needs the view's context.
    bool viewReady() const;
    void passEarlyAnswers();
    // Hands the queue's messages to the application, or after the running long step.
    void drainQueue();

    void initializeRibbon();
    void onCommand(wxCommandEvent& event);
    void onClose(wxCloseEvent& event);
    void sendFrameHint(short code);
    void onDropDown(wxRibbonButtonBarEvent& event);
    void onUpdateCommand(wxUpdateUIEvent& event);
    // The state of a plug-in's command as its owner reports it (checked: a toggle's state);
    // every plug-in command is disabled while a load or a save runs.
    void onUpdatePluginCommand(wxUpdateUIEvent& event);
    bool documentBusy() const;
    // Saves the document in place or with the Save As dialog and waits for the save's answer;
    // true when the file was written.
    bool saveAndWait();
    // A user works in this window: the program was not started for automation or embedding.
    bool interactive() const;
    // The file, insert, mail and recent-file commands (FrameCommands.cpp); false: not one of them.
    bool runFileCommand(int id);
    // The Open (`open`) or Save Copy As dialog with the plug-ins' filters; the chosen path
    // (a saved file with the exporter's extension), empty when there is none to take.
    // modelTypes: a save that lists only the model types (the save question's).
    std::wstring promptFileName(bool open, const std::wstring& model, bool modelTypes = false);
    void openWithDialog();
    void saveCopyAs();
    // The options of a picture target, asked of the user (PictureOptionsDialog.cpp); null for
    // any other target, false when the user cancelled.
    bool askPictureOptions(const std::wstring& path, std::shared_ptr<bvx::Preferences>& options);
    // Insert: new models at the root (Insert command) or a file or folder for the missing
    // reference the scene tree marked (`foldersToo`).
    void insert(bool foldersToo);
    void openRecent(std::size_t index);
    void openUserFile(const std::wstring& path);
    // Prints the view on one page, with the print dialog or straight to the printer chosen last.
    void print(bool withDialog);
    void printPreview();
    // Counts the usage event "print", then lets the user choose paper and printer.
    void printSetup();
    void loadGuiPlugins();
    std::shared_ptr<bvx::IUpdater> updater();

    IAppCore& m_app;
    FrameOptions m_options;
    wxAuiManager m_aui;
    wxRibbonBar* m_ribbon = nullptr;
    bvxui::StatusBar* m_statusBar = nullptr;
    OutlookBar* m_outlook = nullptr;
    ComponentPane* m_components = nullptr;
    AnnotationList* m_annotations = nullptr;
    BvxsView* m_view = nullptr;
    std::shared_ptr<bvxui::GUIResourceManager> m_resources;
    std::shared_ptr<bvxui::GUIManager> m_gui;
    std::shared_ptr<bvxsys::MessageQueue> m_queue;
    std::vector<bvxsys::Message> m_earlyAnswers;
    bool m_passingAnswers = false; // the held answers are being handed on
    std::unique_ptr<wxTimer> m_answerTimer;
    int m_answerWaits = 0;
    wxSplashScreen* m_splash = nullptr;
    wxPrintData m_printData;  // the printer and paper chosen last
    FrameDialogs m_dialogs = FrameDialogs::standard();
    bool m_saving = false;  // saveAndWait waits for a save
    // A long step of the UI thread runs (stepRunning): the queue's drain and a close wait for
    // its end.
    bool m_stepRunning = false;
    bool m_drainAfterStep = false;
    bool m_closeAfterStep = false;
    std::wstring m_titleName;     // the document's name in the title, empty for none
    bool m_titleModified = false; // the title marks the document modified
    std::map<std::pair<const wxRibbonButtonBar*, int>, std::vector<SubItem>> m_subItems;
    std::vector<int> m_menuCommands;  // the commands of the last drop-down's items
    // Escape closes a folded panel's pop-up, which is a window of its own (ProgramRibbon.cpp).
    std::unique_ptr<wxEventFilter> m_escapeFilter;
};

// Whether the resource module's edition parameter is set (false without the module).
bool editionParameter(const wchar_t* name);
// The main window's title: "name - program", "*name - program" for a modified document, the
// program's name alone without a document.
std::wstring frameTitle(const std::wstring& name, bool modified, const std::wstring& program);

} // namespace bvxview
