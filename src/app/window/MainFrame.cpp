#include "app/window/MainFrame.h"

#include "app/core/AppStrings.h"
#include "app/core/BvxsDoc.h"
#include "app/core/GUIHelper.h"
#include "app/core/GUIResourceManager.h"
#include "app/core/IAppCore.h"
#include "app/core/Messages.h"
#include "app/core/PluginLoader.h"
#include "app/core/RecentFileList.h"
#include "app/window/AnnotationList.h"
#include "app/window/BvxsView.h"
#include "app/window/CommandIds.h"
#include "app/window/ComponentPane.h"
#include "app/window/FrameGeometry.h"
#include "app/window/ProgramPictures.h"
#include "app/window/SceneTree.h"
#include "app/window/StatusBar.h"
#include "app/window/ToolkitPaths.h"
#include "data/NULLDeleter.h"
#include "framework/HintCodes.h"
#include "framework/IHint.h"
#include "framework/IOutlookPane.h"
#include "framework/IUpdater.h"
#include "framework/ui/Frame.h"
#include "framework/ui/Hint.h"
#include "platform/Module.h"
#include "platform/RegisteredMessage.h"
#include "platform/TextCodec.h"
#include "resbrimvex/EditionParams.h"
#include "resbrimvex/Pictures.h"
#include "uikit/BrimvexRibbonBar.h"
#include "uikit/CBOutlookBarPaneAdapter.h"

#include <wx/aui/tabart.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/dnd.h>
#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/menuitem.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/splash.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <algorithm>
#include <optional>

namespace bvxview {

namespace {

enum StringId : unsigned int {
    IDS_ANNOTATIONS = 104,
    IDS_SHORTCUTS = 252,
    IDS_COMPONENTS = 253,
    IDS_APP_TITLE = 57344
};


class DropTarget : public wxFileDropTarget
{
public:
    explicit DropTarget(CMainFrame& frame) : m_frame(frame) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override { return m_frame.openDropped(files); }

private:
    CMainFrame& m_frame;
};

// Whether `window` is one of the windows that exist now (found by its address alone, so a
// window that was destroyed is never touched).
bool hasDescendant(const wxWindow* parent, const wxWindow* window)
{
    for (const wxWindow* child : parent->GetChildren())
        if (child == window || hasDescendant(child, window))
            return true;
    return false;
}

bool isLiveWindow(const wxWindow* window)
{
    if (!window)
        return false;
    for (const wxWindow* top : wxTopLevelWindows)
        if (top == window || hasDescendant(top, window))
            return true;
    return false;
}

// Tabs that show their icon, the label being the tooltip, as the outlook bar's button strip
// does; the active tab shows its label too when the row has room for it beside the others.
class CompactTabArt : public wxAuiGenericTabArt
{
public:
    explicit CompactTabArt(std::shared_ptr<bool> labelActive) : m_labelActive(std::move(labelActive)) {}
    wxAuiTabArt* Clone() override { return new CompactTabArt(*this); }
    wxSize GetTabSize(wxDC& dc, wxWindow* wnd, const wxString& caption, const wxBitmapBundle& bitmap, bool active,
                      int closeButtonState, int* xExtent) override
    {
        const wxString label = shown(caption, bitmap, active);
        wxSize size = wxAuiGenericTabArt::GetTabSize(dc, wnd, label, bitmap, active, closeButtonState, xExtent);
        // An icon alone needs no room for a label's margins.
        if (label.empty() && bitmap.IsOk()) {
            const int narrow = bitmap.GetPreferredLogicalSizeFor(wnd).x + 16;
            if (narrow < size.x) {
                if (xExtent)
                    *xExtent -= size.x - narrow;
                size.x = narrow;
            }
        }
        return size;
    }
    void DrawTab(wxDC& dc, wxWindow* wnd, const wxAuiNotebookPage& page, const wxRect& inRect, int closeButtonState,
                 wxRect* outTabRect, wxRect* outButtonRect, int* xExtent) override
    {
        wxAuiNotebookPage drawn = page;
        drawn.caption = shown(page.caption, page.bitmap, page.active);
        wxAuiGenericTabArt::DrawTab(dc, wnd, drawn, inRect, closeButtonState, outTabRect, outButtonRect, xExtent);
    }

private:
    wxString shown(const wxString& caption, const wxBitmapBundle& bitmap, bool active) const
    {
        return !bitmap.IsOk() || (active && *m_labelActive) ? caption : wxString();
    }

    std::shared_ptr<bool> m_labelActive;  // the bar's choice, shared by every clone
};

constexpr int kOutlookMinWidth = 120;
constexpr int kOutlookDefaultWidth = 250;

} // namespace

bool editionParameter(const wchar_t* name)
{
    const auto module = bvxsys::Module::findLoaded(std::string("resbrimvex.so"));
    if (!module)
        return false;
    const auto get = module.function<bvxres::GetParamBoolValueFn>(bvxres::kGetParamBoolValue);
    return get && get(name);
}

// ---- OutlookBar ----

OutlookBar::OutlookBar(wxWindow* parent) : bvxui::IWView<bvxui::CBOutlookTabCtrl>(parent, 185)
{
    SetArtProvider(new CompactTabArt(m_labelActive));
    Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &OutlookBar::onPageChanged, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        CallAfter([this] { fitTabs(); });
    });
}

void OutlookBar::labelTabs()
{
    for (std::size_t i = 0; i < GetPageCount(); ++i)
        SetPageToolTip(i, GetPageText(i));
    fitTabs();
}

void OutlookBar::fitTabs()
{
    wxAuiTabCtrl* tabs = nullptr;
    int index = 0;
    if (GetPageCount() == 0 || !FindTab(GetPage(0), &tabs, &index) || !tabs)
        return;
    // The active tab's label only where every tab stays in sight beside it.
    const bool before = *m_labelActive;
    *m_labelActive = true;
    wxAuiTabArt* art = tabs->GetArtProvider();
    if (art) {
        wxClientDC dc(tabs);
        int width = art->GetIndentSize();
        for (std::size_t i = 0; i < tabs->GetPageCount(); ++i) {
            const wxAuiNotebookPage& page = tabs->GetPage(i);
            int extent = 0;
            art->GetTabSize(dc, tabs, page.caption, page.bitmap, page.active, wxAUI_BUTTON_STATE_HIDDEN, &extent);
            width += extent;
        }
        *m_labelActive = width <= tabs->GetClientSize().x;
    }
    if (*m_labelActive != before) {
        tabs->Refresh();
        tabs->Update();
    }
}

void OutlookBar::OnUpdate(bvx::IHint* hint)
{
    for (int i = 0; i < static_cast<int>(GetPageCount()); ++i)
        if (auto* pane = dynamic_cast<bvx::IOutlookPane*>(GetTabWindow(i)))
            pane->OnUpdate(hint);
    if (!hint)
        return;
    // A displayed model brings the components tab forward. The tab that model-view hints
    // would bring forward has no label in the string tables, so they change no tab.
    if (hint->getType() == bvx::HINT_DISPLAY_FIT) {
        const wxString label = bvxapp::appString(IDS_COMPONENTS);
        for (int i = 0; i < static_cast<int>(GetPageCount()); ++i)
            if (GetPageText(i) == label)
                SetSelection(i);
    }
}

void OutlookBar::onPageChanged(wxAuiNotebookEvent& event)
{
    CallAfter([this] { fitTabs(); });
    const int last = GetLastActiveTab();
    if (last >= 0)
        if (auto* pane = dynamic_cast<bvx::IOutlookPane*>(GetTabWindow(last)))
            pane->OnActivateChange(false);
    if (event.GetSelection() >= 0)
        if (auto* pane = dynamic_cast<bvx::IOutlookPane*>(GetTabWindow(event.GetSelection())))
            pane->OnActivateChange(true);
    event.Skip();
}

// ---- CMainFrame ----

CMainFrame::CMainFrame(IAppCore& app, const FrameOptions& options, const ViewTools& tools)
    : wxFrame(nullptr, wxID_ANY, bvxapp::appString(IDS_APP_TITLE), wxDefaultPosition,
              wxSize(kDefaultFrameWidth, kDefaultFrameHeight)),
      m_app(app), m_options(options)
{
    bvxui::ensurePngHandler();
    if (m_options.showSplash) {
        wxBitmap splash;
        if (splash.LoadFile(pictureFile(bvxres::kSplashImage), wxBITMAP_TYPE_PNG))
            m_splash = new wxSplashScreen(splash, wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT, 3000, nullptr,
                                          wxID_ANY);
    }
    wxIcon icon;
    if (icon.LoadFile(pictureFile(bvxres::kWindowIcon), wxBITMAP_TYPE_PNG))
        SetIcon(icon);

    // The companion program's notification goes on to the plug-in windows that asked for it;
    // answers of the loader thread posted to the window go to the application.
    m_queue = bvxsys::MessageQueue::create();
    m_queue->setHandler([this](const bvxsys::Message& m) -> std::intptr_t {
        if (m_resources && m.id != 0 && m.id == m_resources->notifyMessage()) {
            m_resources->notify();
            return 0;
        }
        if (holdAnswer(m))
            return 0;
        return m_app.handleMessage(m);
    });
    m_queue->setWake([this] { CallAfter([this] { drainQueue(); }); });
    m_answerTimer = std::make_unique<wxTimer>(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { passEarlyAnswers(); }, m_answerTimer->GetId());

    m_aui.SetManagedWindow(this);
    BvxsDoc& doc = m_app.document();

    ViewServices services;
    services.settings = m_app.GetSettings();
    services.repaintMainWindow = [this] { Refresh(false); };
    services.requestRescan = [this] { m_app.RescanPlugins(); };
    // A model read while the window came up is displayed as soon as the view can draw it:
    // right after the paint that made the context, not at the next tick of the answers' timer
    // (its answer may still wait in the application's queue).
    services.created = [this] {
        CallAfter([this] {
            m_app.pump();
            passEarlyAnswers();
        });
    };
    services.tools = tools;
    m_view = new BvxsView(this, &doc, services);

    // A message posted to a plug-in window arrives there as a menu event whose id is the
    // message number. A registered window may be gone by now: it is only used while it exists.
    m_resources = std::make_shared<bvxui::GUIResourceManager>(
        bvxsys::registerMessage(bvxui::kNotifyFromServiceMessage), [](bvx::HWND window, std::uint32_t message) {
            auto* w = static_cast<wxWindow*>(window);
            if (!isLiveWindow(w))
                return;
            w->GetEventHandler()->CallAfter([w, message] {
                wxCommandEvent e(wxEVT_MENU, static_cast<int>(message));
                w->GetEventHandler()->ProcessEvent(e);
            });
        });
    loadGuiPlugins();

    m_ribbon = new bvxui::BrimvexRibbonBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                           wxRIBBON_BAR_DEFAULT_STYLE & ~wxRIBBON_BAR_SHOW_PAGE_ICONS);
    {
        // Laid out once, when whole, not again for each panel and button added.
        const bvxui::BrimvexRibbonBar::Hold building(m_ribbon);
        initializeRibbon();
        // The plug-ins' ribbon items follow the program's own.
        m_gui->AddToRibbon(static_cast<wxWindow*>(m_ribbon), m_resources);
    }
    m_ribbon->Realize();

    m_statusBar = new bvxui::StatusBar(this, [this] { m_app.OnCancelOperation(); }, {});
    SetStatusBar(m_statusBar);

    m_outlook = new OutlookBar(this);
    // The tabs, the program's and the plug-ins', and their icons come one by one: the tab row
    // is measured once they are all in.
    std::optional<bvxui::CBOutlookTabCtrl::Hold> tabsBuilt(m_outlook);
    m_outlook->SetMode2003(true);
    m_outlook->SetPngImageList(pictureFile(bvxres::kOutlookTabImages), 24, bvxui::IconStrip::kMagenta);
    m_outlook->SetToolbarPngImageList(pictureFile(bvxres::kOutlookToolbarImages), 16, bvxui::IconStrip::kMagenta);
    doc.addView(m_outlook);  // after the view: the panes see a hint after the view did
    // A plug-in's annotations pane takes the annotations tab's place: the program's own list is
    // made only when none did.
    wxWeakRef<wxWindow> annotationsPlace;
    if (!m_options.twoDViewer) {
        const DocumentLink link = m_view->link();
        m_components = new ComponentPane(m_outlook);
        m_components->setDocument(link);
        m_components->tree().setMissingReferenceHandler([this](int node) {
            const std::wstring text = m_components->tree().logic().missingFileText(node, bvxapp::appString(392));
            if (!text.empty())
                m_app.setStatusText(text.c_str());
            // The user may then choose the file or folder that fills the reference.
            if (m_app.OnUpdateInsert())
                CallAfter([this] { insertFilesOrFolders(); });
        });
        m_outlook->AddTab(m_components, bvxapp::appString(IDS_COMPONENTS), 0);
        annotationsPlace = m_outlook->AddTab(new wxPanel(m_outlook), bvxapp::appString(IDS_ANNOTATIONS), 1);
    }
    m_gui->AddToOutlookBar(static_cast<wxWindow*>(m_outlook), m_resources);
    const int annotationsAt =
        annotationsPlace ? m_outlook->GetPageIndex(annotationsPlace.get()) : wxNOT_FOUND;
    if (annotationsAt != wxNOT_FOUND) {
        m_annotations = new AnnotationList(m_outlook);
        m_annotations->setDocument(m_view->link());
        m_outlook->DeletePage(static_cast<size_t>(annotationsAt));
        m_outlook->InsertTab(static_cast<size_t>(annotationsAt), m_annotations,
                             bvxapp::appString(IDS_ANNOTATIONS), 1);
    }
    tabsBuilt.reset();
    // The plug-ins' views hear the document's hints after the program's own views.
    m_gui->AddViews(updater());
    m_app.SetGuiManagers(m_gui, m_resources);

    m_aui.AddPane(m_ribbon, wxAuiPaneInfo().Name("ribbon").Top().CaptionVisible(false).Floatable(false)
                                .Resizable(false).PaneBorder(false).MinSize(-1, m_ribbon->GetBestSize().y)
                                .BestSize(-1, m_ribbon->GetBestSize().y).Layer(10));
    // The first window fits the screen it opens on; the size and the outlook bar's width are
    // those of the last run, as far as this screen has room.
    const FrameLayout kept = readFrameLayout();
    const int display = wxDisplay::GetFromWindow(this);
    const wxRect work = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    const wxRect fitted = fitFrame(work, kept);
    // Only the size: the window manager places a new window (a place asked for before the
    // window is mapped is not kept everywhere, and the toolkit would then believe it).
    SetSize(fitted.GetSize());
    m_outlook->labelTabs();
    const int outlookWidth = fitOutlookWidth(kept.outlookWidth, kOutlookDefaultWidth, kOutlookMinWidth, fitted.width);
    m_aui.AddPane(m_outlook, bvxui::CBOutlookTabCtrl::PaneInfo("outlook", bvxapp::appString(IDS_SHORTCUTS))
                                 .BestSize(outlookWidth, 320));
    m_aui.AddPane(m_view, wxAuiPaneInfo().Name("view").CenterPane().PaneBorder(false));
    m_aui.Update();

    SetDropTarget(new DropTarget(*this));
    Bind(wxEVT_MENU, &CMainFrame::onCommand, this);
    Bind(wxEVT_RIBBONBUTTONBAR_CLICKED, [this](wxRibbonButtonBarEvent& e) {
        wxCommandEvent command(wxEVT_MENU, e.GetId());
        onCommand(command);
    });
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::onClose, this);
    Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
        followModifiedMark();
        e.Skip();
    });
    // Buttons and menu items of the file, print, insert and mail commands and the recent
    // documents are enabled as commandEnabled says.
    for (int id : std::initializer_list<int>{kCmdOpen, kCmdSaveCopyAs, kCmdInsert, kCmdMail, kCmdMailImage,
                                             kCmdPrintSetup, kCmdPrint, kCmdQuickPrint, kCmdPrintPreview,
                                             kRecentListId})
        Bind(wxEVT_UPDATE_UI, &CMainFrame::onUpdateCommand, this, id);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::onUpdateCommand, this, RecentFileList::kFirstCommand,
         RecentFileList::kFirstCommand + 15);
    Bind(wxEVT_RIBBONBUTTONBAR_DROPDOWN_CLICKED, &CMainFrame::onDropDown, this);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::onUpdatePluginCommand, this,
         static_cast<int>(bvxui::GUIResourceManager::kFirstCommandId),
         static_cast<int>(bvxui::GUIResourceManager::kLastCommandId));

    m_app.setMainWindow(this);
    m_app.ShowLoadProgress();
    if (m_splash) {
        m_splash->Destroy();
        m_splash = nullptr;
    }
}

bool CMainFrame::viewReady() const
{
    return !m_view || m_view->isCreated() || m_view->creationFailed();
}

void CMainFrame::drainQueue()
{
    if (m_stepRunning)
        m_drainAfterStep = true;
    else if (m_queue)
        m_queue->drain();
}

void CMainFrame::stepRunning(bool running)
{
    m_stepRunning = running;
    if (running) {
        m_closeAfterStep = false;
        return;
    }
    if (m_drainAfterStep) {
        m_drainAfterStep = false;
        CallAfter([this] { drainQueue(); });
    }
    if (m_closeAfterStep) {
        m_closeAfterStep = false;
        CallAfter([this] { wxFrame::Close(); });
    }
}

bool CMainFrame::passEvents()
{
    // Input, drawing and timers, not the toolkit's idle work or events of other threads.
    const wxEventLoopGuarantor loop; // an active loop (a test's pump has none)
    wxEventLoopBase::GetActive()->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT |
                                           wxEVT_CATEGORY_TIMER);
    return m_closeAfterStep;
}

bool CMainFrame::holdAnswer(const bvxsys::Message& m)
{
    if (m.id != WM_LOADER_IMPORTDONE || m_passingAnswers || (m_earlyAnswers.empty() && viewReady()))
        return false;
    m_earlyAnswers.push_back(m);
    if (!m_answerTimer->IsRunning())
        m_answerTimer->Start(20);
    return true;
}

void CMainFrame::passEarlyAnswers()
{
    if (m_stepRunning)
        return;
    if (!viewReady() && ++m_answerWaits < 250)
        return;
    m_answerTimer->Stop();
    m_answerWaits = 0;
    std::vector<bvxsys::Message> answers;
    answers.swap(m_earlyAnswers);
    m_passingAnswers = true;
    for (const bvxsys::Message& m : answers)
        m_app.handleMessage(m);
    m_passingAnswers = false;
}

CMainFrame::~CMainFrame()
{
    if (m_answerTimer)
        m_answerTimer->Stop();
    sendFrameHint(bvx::HINT_FRAME_DESTROYED);
    m_app.setMainWindow(nullptr);
    m_app.document().removeView(m_outlook);
    // The plug-ins' views leave the document before their libraries go with the manager.
    if (m_gui)
        m_gui->RemoveViews([this](bvx::IView* view) { m_app.document().removeView(view); });
    m_app.SetGuiManagers(nullptr, nullptr);
    m_aui.UnInit();
    if (m_queue)
        m_queue->close();
}

std::shared_ptr<bvx::IUpdater> CMainFrame::updater()
{
    return bvxsg::borrowed<bvx::IUpdater>(m_app.document());
}

void CMainFrame::sendFrameHint(short code)
{
    auto frame = m_app.getFrame();
    BvxsDoc& doc = m_app.document();
    if (frame) {
        bvxui::Hint hint(code, frame);
        doc.update(&hint);
    } else {
        bvxui::Hint hint(code, bvxsg::borrowed(doc));
        doc.update(&hint);
    }
}

void CMainFrame::onClose(wxCloseEvent& event)
{
    BvxsDoc& doc = m_app.document();
    if (m_stepRunning && event.CanVeto()) {
        // The step ends at its next check point and the window closes then.
        m_closeAfterStep = true;
        event.Veto();
        return;
    }
    if (event.CanVeto()) {
        // A running save closes the window when it has finished; a modified document is
        // offered for saving first.
        if (m_saving || !doc.CanCloseFrame() || !SaveModified()) {
            event.Veto();
            return;
        }
        doc.SetModifiedFlag(false);
    }
    // The window's size (not that of a maximised or full-screen window) and the outlook bar's
    // width are kept for the next run.
    FrameLayout layout = readFrameLayout();
    if (!IsMaximized() && !IsFullScreen() && !IsIconized()) {
        layout.width = GetSize().x;
        layout.height = GetSize().y;
    }
    if (m_outlook && m_outlook->IsShown())
        layout.outlookWidth = m_outlook->GetSize().x;
    writeFrameLayout(layout);
    sendFrameHint(bvx::HINT_CLOSE_DOCUMENT);
    if (m_gui)
        m_gui->SavePreferences(m_app.GetPreferenceManager());
    event.Skip();
}

bool CMainFrame::openDropped(const wxArrayString& files)
{
    if (files.empty())
        return false;
    const std::wstring path = pathFromToolkit(files[0]);
    CallAfter([this, path] { openUserFile(path); });
    return true;
}

void CMainFrame::onCommand(wxCommandEvent& event)
{
    const int id = event.GetId();
    if (m_resources && m_resources->ownsCommand(static_cast<unsigned int>(id))) {
        // Refused while a load or a save runs, however the command came (a key, a stale button).
        if (documentBusy())
            return;
        m_resources->runCommand(this, static_cast<unsigned int>(id), bvxsg::borrowed(m_app));
        return;
    }
    if (runFileCommand(id))
        return;
    switch (id) {
    case kCmdClose:
        m_app.closeAllDocuments();
        break;
    case kCmdExit:
        wxFrame::Close();
        break;
    case kCmdFullScreen:
        ShowFullScreen(!IsFullScreen());
        break;
    case kCmdStop:
        m_app.OnCancelOperation();
        break;
    case kCmdOptions:
        m_app.showOptions();
        break;
    case kCmdPrintSetup:
        printSetup();
        break;
    case kCmdPrint:
        print(true);
        break;
    case kCmdQuickPrint:
        print(false);
        break;
    case kCmdPrintPreview:
        printPreview();
        break;
    default:
        event.Skip();
        break;
    }
}

wxBitmap CMainFrame::screenshot()
{
    Update();
    const wxSize size = GetClientSize();
    // The status bar lies below the client area: it is added under it.
    const wxSize status = m_statusBar ? m_statusBar->GetSize() : wxSize();
    wxBitmap bitmap(size.x, size.y + status.y);
    wxMemoryDC memory(bitmap);
    wxClientDC client(this);
    memory.Blit(0, 0, size.x, size.y, &client, 0, 0);
    if (m_statusBar) {
        m_statusBar->Update();
        wxClientDC bar(m_statusBar);
        memory.Blit(0, size.y, std::min(size.x, status.x), status.y, &bar, 0, 0);
    }
    // The GL view is read back from OpenGL: a window blit may miss what GL drew.
    const wxImage view = m_view->grab();
    if (view.IsOk())
        memory.DrawBitmap(wxBitmap(view), m_view->GetPosition());
    memory.SelectObject(wxNullBitmap);
    return bitmap;
}

bvxsys::TargetId CMainFrame::messageTarget() const { return m_queue ? m_queue->target() : 0; }
bvx::HWND CMainFrame::viewWindow() const { return static_cast<wxWindow*>(m_view); }
void CMainFrame::SetStatusText(const wchar_t* text)
{
    m_statusBar->SetText(bvxsys::forDisplay(text ? text : L""));
}
void CMainFrame::ShowProgress(bool show) { m_statusBar->ShowProgress(show); }
void CMainFrame::SetProgress(int percent) { m_statusBar->SetProgress(percent); }
void CMainFrame::ShowStatusButtons(bool show) { m_statusBar->ShowAlert(show); }

void CMainFrame::UpdateFrameTitleForDocument(const wchar_t* title)
{
    m_titleName = title ? title : L"";
    m_titleModified = m_app.document().IsModified();
    SetTitle(bvxsys::forDisplay(frameTitle(m_titleName, m_titleModified, bvxapp::appString(IDS_APP_TITLE))));
}

void CMainFrame::followModifiedMark()
{
    // The flag is set from many places (the view, the panes, plug-ins): the title follows it
    // when the window is idle.
    if (m_app.document().IsModified() != m_titleModified)
        UpdateFrameTitleForDocument(m_titleName.c_str());
}

std::wstring frameTitle(const std::wstring& name, bool modified, const std::wstring& program)
{
    if (name.empty())
        return program;
    return (modified ? L"*" : L"") + name + L" - " + program;
}

} // namespace bvxview
