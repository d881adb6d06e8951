// The application's main window: ribbon on top, the outlook bar (components and annotations)
// docked left, the 3D view in the centre, the status bar below; all under one wxAuiManager.
// It hosts the GUI plug-ins' commands, takes dropped files, and is the main window the
// application core talks to (IMainWindow).
#pragma once

#include "app/IMainWindow.h"
#include "framework/ui/IWView.h"
#include "uikit/CBOutlookTabCtrl.h"

#include <wx/aui/framemanager.h>
#include <wx/cmndata.h>
#include <wx/frame.h>

#include <memory>

class BvxsApp;
namespace bvx {
class IUpdater;
}
class wxRibbonBar;
class wxSplashScreen;

namespace bvxui {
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

private:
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
    CMainFrame(BvxsApp& app, const FrameOptions& options, const ViewTools& tools);
    ~CMainFrame() override;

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
    void Close() override { wxFrame::Close(); }

    // Opens the first of the dropped files; the others are ignored.
    bool openDropped(const wxArrayString& files);
    // Print and Print Preview are enabled: a model is shown and no load or export runs.
    bool canPrint() const;

private:
    void initializeRibbon();
    void onCommand(wxCommandEvent& event);
    void onClose(wxCloseEvent& event);
    void sendFrameHint(short code);
    void openWithDialog();
    // Prints the view on one page, with the print dialog or straight to the printer chosen last.
    void print(bool withDialog);
    void printPreview();
    // Counts the usage event "print", then lets the user choose paper and printer.
    void printSetup();
    void loadGuiPlugins();
    std::shared_ptr<bvx::IUpdater> updater();

    BvxsApp& m_app;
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
    wxSplashScreen* m_splash = nullptr;
    wxPrintData m_printData;  // the printer and paper chosen last
};

// Whether the resource module's edition parameter is set (false without the module).
bool editionParameter(const wchar_t* name);

} // namespace bvxview
