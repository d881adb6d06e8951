// What the window tests of the main frame share: the toolkit started for the test, the
// program's resource modules of the build tree, and a main frame over an application core
// that runs the program's start-up. A program folder of the test's own may hold test GUI
// plug-ins, whose calls from the host are logged per library.
#pragma once

#include "app/core/BvxsApp.h"
#include "app/core/BvxsDoc.h"
#include "app/core/PluginLoader.h"
#include "app/window/BvxsView.h"
#include "app/window/BvxsWxApp.h"
#include "app/window/MainFrame.h"
#include "app/window/StatusBar.h"
#include "app/window/ToolkitPaths.h"
#include "app/window/ViewToolsFactory.h"
#include "data/NULLDeleter.h"
#include "data/SCAttributes.h"
#include "framework/SchemaOf.h"
#include "platform/Module.h"
#include "platform/Registry.h"
#include "platform/TextCodec.h"

#include "testsupport/WxTest.h"
#include "testsupport/gui/Hand.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/image.h>
#include <wx/log.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace guitest {

// The save question answered "Don't Save" without a window: a test that closes a modified
// document never waits for a user. Tests of the question put answers of their own in place.
inline void answerSaveQuestions(bvxview::CMainFrame& frame)
{
    frame.dialogs().askSaveChanges = [](wxWindow*, const std::wstring&) { return bvxview::SaveAnswer::DontSave; };
}

// The 0-based index of the filter ("description|pattern|...") whose pattern has `ext`; -1 when
// none has it.
inline int filterOf(const std::wstring& filter, const std::wstring& ext)
{
    int index = 0;
    std::size_t start = 0;
    for (int part = 0; start <= filter.size(); ++part) {
        const std::size_t end = std::min(filter.find(L'|', start), filter.size());
        if (part % 2 == 1) {
            if (filter.substr(start, end - start).find(L"*." + ext) != std::wstring::npos)
                return index;
            ++index;
        }
        start = end + 1;
    }
    return -1;
}

inline void pump(int rounds = 20) { bvxtest::pumpToolkit(rounds); }

inline bool pumpUntil(BvxsApp& app, const std::function<bool()>& done, int ms = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        app.pump();
        pump(1);
        if (done())
            return true;
    }
    return done();
}

inline void pumpFor(int ms) { bvxtest::pumpToolkitFor(ms); }

// Brings the shortcut bar's tab of that label forward with a click of the hand: the tab's
// window, null when the bar has no such tab or it did not come forward.
inline wxWindow* showTab(bvxtest::Hand& hand, bvxview::CMainFrame& frame, const wxString& label)
{
    bvxview::OutlookBar* bar = frame.outlookBar();
    wxAuiTabCtrl* tabs = nullptr;
    int index = 0;
    for (std::size_t i = 0; i < bar->GetPageCount(); ++i)
        if (bar->GetPageText(i) == label && bar->FindTab(bar->GetPage(i), &tabs, &index)) {
            hand.click(tabs,
                       tabs->GetPage(static_cast<std::size_t>(index)).rect.GetPosition() + wxPoint(10, 8));
            pumpFor(200);
            return bar->GetCurrentPage() == bar->GetPage(i) ? bar->GetTabWindow(static_cast<int>(i))
                                                            : nullptr;
        }
    return nullptr;
}

// Pumps the toolkit until done() holds or ms have passed; done()'s last answer.
inline bool pumpUntil(const std::function<bool()>& done, int ms = 60000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        pumpFor(20);
    }
    return done();
}

// The program finds its resource modules beside itself (Lang/<code>/ below its folder); a test
// program lies elsewhere, so the English ones of the build tree are loaded for it, for the
// rest of the process: the program's texts and pictures, and the GUI tools' texts and pictures
// that the plug-ins look up by module name. Empty, or what failed.
inline std::string loadProgramResources()
{
    for (const char* module : {"resbrimvex.so", "resguitools.so"}) {
        const bvxsys::Module m = bvxsys::Module::load(std::string(BVX_BIN_DIR) + "/Lang/en/" + module,
                                                      bvxsys::Module::Unload::Never);
        if (!m)
            return module + std::string(": ") + bvxsys::Module::lastError();
    }
    return {};
}

// The start page (the start-page plug-in's modal window after a start-up without a file)
// would wait for a click: the program's tests start with it switched off, as for a user who
// unticked "Show on startup". A test of the start page sets "showopendlg" to 1 first.
inline void quietStartPage()
{
    bvxsys::RegistryKey key = bvxsys::RegistryKey::open(L"Software\\Brimvex\\brimvex\\Workspace", true);
    if (!key.readNumber(L"showopendlg"))
        key.writeNumber(L"showopendlg", 0);
}

// The toolkit started for a test of the window's parts, on the X11 back end as the program
// runs; false when it did not start. wxEntryCleanup ends it.
inline bool startToolkit()
{
    bvxview::preferX11Backend();
    static char arg0[] = "test_app_gui";
    static char* argv[] = {arg0, nullptr};
    int argc = 1;
    bvxtest::failOnToolkitAsserts();
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv))
        return false;
    bvxtest::keepToolkitRestartable();
    return wxTheApp->CallOnInit();
}

class FrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display (run under xvfb-run)";
        ASSERT_TRUE(startToolkit());
        wxInitAllImageHandlers();
        // Logged errors go to the test output: a modal log window would stop the run. The
        // toolkit hands the target it replaces back to be deleted.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        const std::string resources = loadProgramResources();
        ASSERT_TRUE(resources.empty()) << resources;
        bvxapp::setProgramFolder(programFolder());
        quietStartPage();
        m_app = std::make_unique<BvxsApp>();
        ASSERT_TRUE(m_app->InitInstance({L"brimvex"}));
        BvxsDoc& doc = m_app->document();
        m_frame = new bvxview::CMainFrame(*m_app, bvxview::FrameOptions(), bvxview::makeViewTools(&doc, &doc));
        answerSaveQuestions(*m_frame);
        m_frame->SetSize(1200, 760);
        m_frame->Show();
        ASSERT_TRUE(pumpUntil(*m_app, [this] {
            m_frame->view()->Refresh();
            return m_frame->view()->isCreated() || m_frame->view()->creationFailed();
        }));
        ASSERT_TRUE(m_frame->view()->isCreated()) << "no GL context for the view";
        m_app->FinishStartup();
    }
    void TearDown() override
    {
        if (!wxTheApp)
            return;
        if (m_frame)
            m_frame->Destroy();
        pump();
        if (m_app)
            m_app->ExitInstance();
        m_app.reset();
        wxEntryCleanup();
    }

    // The program's folder, texts and pictures are those of the build tree.
    virtual std::wstring programFolder() { return bvxsys::fromUtf8(BVX_BIN_DIR); }

    std::unique_ptr<BvxsApp> m_app;
    bvxview::CMainFrame* m_frame = nullptr;
};

// The program's wx application started the way its entry point starts it, with `args` after
// the program name; the program's folder is that of the build tree.
class ProgramTest : public ::testing::Test
{
protected:
    void start(const std::vector<std::string>& args)
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display (run under xvfb-run)";
        bvxview::preferX11Backend();
        m_args = {"brimvex"};
        m_args.insert(m_args.end(), args.begin(), args.end());
        for (std::string& a : m_args)
            m_argv.push_back(a.data());
        m_argv.push_back(nullptr);
        int argc = static_cast<int>(m_args.size());
        keepArgumentBytes(argc, m_argv.data());
        bvxtest::failOnToolkitAsserts();
        static const std::string resources = loadProgramResources();
        ASSERT_TRUE(resources.empty()) << resources;
        bvxapp::setProgramFolder(bvxsys::fromUtf8(BVX_BIN_DIR));
        quietStartPage();
        m_app = new BvxsWxApp;
        wxApp::SetInstance(m_app);
        ASSERT_TRUE(wxEntryStart(argc, m_argv.data()));
        m_started = true;
        bvxtest::keepToolkitRestartable();
        toolkitStarted();
        // Logged errors go to the test output: a modal log window would stop the run. The
        // toolkit hands the target it replaces back to be deleted.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        ASSERT_TRUE(wxTheApp->CallOnInit());
        m_frame = dynamic_cast<bvxview::CMainFrame*>(m_app->core().mainWindow());
        ASSERT_TRUE(m_frame) << "no main window";
        answerSaveQuestions(*m_frame);
        // The launch text, shown while the file of the command line loads.
        m_launchStatus = statusText();
        m_firstRect = m_frame->GetRect();
        m_frame->SetSize(1200, 760);
        ASSERT_TRUE(pumpUntil([this] {
            m_frame->view()->Refresh();
            return m_frame->view()->isCreated() || m_frame->view()->creationFailed();
        }));
        if (viewMustDraw()) {
            ASSERT_TRUE(m_frame->view()->isCreated()) << "no GL context for the view";
        }
    }
    // False for a display on which the view is expected to say that it cannot draw.
    virtual bool viewMustDraw() const { return true; }
    void TearDown() override
    {
        if (!m_started)
            return;
        if (m_frame)
            m_frame->Destroy();
        pumpFor(200);
        if (!m_exited)
            wxTheApp->OnExit();
        wxEntryCleanup();
    }

    BvxsApp& core() { return static_cast<BvxsApp&>(m_app->core()); }
    wxString statusText() const { return m_frame->statusBar()->GetStatusText(0); }
    // True while the document reads a file.
    bool loading() { return *m_app->core().document().GetLoadState() == 1; }
    // The program's document, not owned.
    std::shared_ptr<bvx::IDocument> document() { return bvxsg::borrowed(m_app->core().document()); }
    // Waits until the physical values of the open model are in. They are computed in the
    // background after the open and come as a new attributes table, which makes the
    // attributes pane anew: a test that holds the table or the pane's rows takes them after.
    bool physicalValuesIn()
    {
        return pumpUntil([this] {
            const auto table = bvx::schema<bvxsg::SCAttributes>(m_app->core().document());
            return table && table->attributeValue == 1;
        });
    }
    // Starts the program on `file` and waits until the document has read it and the window
    // has settled.
    void startOn(const std::string& file)
    {
        start({file});
        ASSERT_TRUE(m_frame);
        ASSERT_TRUE(pumpUntil([this] { return !loading(); }));
        pumpFor(300);
    }
    // Starts the program on `file` in a window wide enough for every panel of Home at full size
    // (a panel the width folds up opens as a pop-up) and waits until it is read.
    void startWide(const std::string& file)
    {
        start({file});
        ASSERT_TRUE(m_frame);
        ASSERT_TRUE(pumpUntil([this] { return !loading(); })) << statusText();
        m_frame->SetSize(1560, 760);
        pumpFor(500);
    }
    // Exports the document to `target` through the program's export road and waits for the
    // exporter's answer: its status; -1 when the export did not start, 99 when no answer came.
    int exportAndWait(const std::filesystem::path& target)
    {
        static std::atomic<int> done{0}, status{99};
        struct Answer
        {
            static void got(const int& s, const wchar_t*, bvx::IApplication*)
            {
                status = s;
                done = 1;
            }
        };
        done = 0;
        status = 99;
        if (core().exportDocument(target.wstring().c_str(), &Answer::got) != 0)
            return -1;
        pumpUntil([] { return done.load() != 0; });
        return status.load();
    }
    // The window as drawn once the toolkit has settled for settleMs, a repaint of the view and
    // another settleMs; saved as <file>.png in the test folder (file names the tool and the step).
    wxImage shot(const std::string& file, int settleMs = 300)
    {
        pumpFor(settleMs);
        m_frame->view()->Refresh();
        pumpFor(settleMs);
        const wxImage image = m_frame->screenshot().ConvertToImage();
        EXPECT_TRUE(image.IsOk()) << file;
        if (image.IsOk())
            image.SaveFile(std::string(BVX_TEST_BIN_DIR) + "/" + file + ".png", wxBITMAP_TYPE_PNG);
        return image;
    }
    // Called once the toolkit runs, before the program's start-up: timers and event filters
    // that must see the start-up are made here.
    virtual void toolkitStarted() {}

    std::vector<std::string> m_args;
    std::vector<char*> m_argv;
    BvxsWxApp* m_app = nullptr;
    bvxview::CMainFrame* m_frame = nullptr;
    bool m_started = false;
    bool m_exited = false; // the program's exit already ran (a test closed the window)
    wxString m_launchStatus;
    wxRect m_firstRect;  // the window as the program made it, before the test sized it
};

// A program folder of the test's own; the GUI plug-ins that programFolder installs there are
// loaded with the frame.
class PluginFolderTest : public FrameTest
{
protected:
    std::filesystem::path root() const { return std::filesystem::path(::testing::TempDir()) / "program"; }

    // Copies the test GUI plug-in `name` ("app_gui") into plugins/gui and logs its calls from
    // the host in calls(name).
    void install(const std::string& name)
    {
        namespace fs = std::filesystem;
        fs::create_directories(root() / "plugins/gui");
        const fs::path target = root() / "plugins/gui" / (name + ".so");
        // Copied beside and renamed into place: a copy of an earlier test of this process may be
        // loaded from that path, and writing into a loaded library would break it.
        const fs::path copy = target.string() + ".new";
        fs::copy_file(fs::path(BVX_TEST_BIN_DIR) / "fixtures/app/gui" / (name + ".so"), copy,
                      fs::copy_options::overwrite_existing);
        fs::rename(copy, target);
        // Loaded here first, for good: the host's load finds this copy with the log hooked.
        const bvxsys::Module plugin = bvxsys::Module::load(target.string(), bvxsys::Module::Unload::Never);
        ASSERT_TRUE(plugin) << bvxsys::Module::lastError();
        auto hook = reinterpret_cast<void (*)(std::vector<std::wstring>*)>(plugin.symbol("fixtureCallLog"));
        ASSERT_TRUE(hook);
        hook(&m_calls[name]);
        m_hooks.push_back(hook);
    }
    // The copies stay loaded past this test: their logs are taken back before the lists go.
    ~PluginFolderTest() override
    {
        for (auto* hook : m_hooks)
            hook(nullptr);
    }

    std::wstring programFolder() override
    {
        namespace fs = std::filesystem;
        // Only this test's plug-ins: an earlier test of the process may have installed others.
        std::error_code gone;
        fs::remove_all(root() / "plugins/gui", gone);
        fs::create_directories(root() / "plugins/gui");
        // The program's pictures are those of the build tree.
        std::error_code ec;
        if (!fs::exists(root() / "share"))
            fs::create_directory_symlink(fs::path(BVX_BIN_DIR) / "share", root() / "share", ec);
        for (const std::string& name : installedAtStart())
            install(name);
        return bvxsys::fromUtf8(root().string() + "/");
    }
    virtual std::vector<std::string> installedAtStart() const { return {"app_gui"}; }

    const std::vector<std::wstring>& calls(const std::string& name) { return m_calls[name]; }
    // How many logged calls of the plug-in begin with prefix.
    int count(const std::string& name, const std::wstring& prefix)
    {
        int n = 0;
        for (const std::wstring& c : m_calls[name])
            n += c.rfind(prefix, 0) == 0;
        return n;
    }

private:
    std::map<std::string, std::vector<std::wstring>> m_calls;
    std::vector<void (*)(std::vector<std::wstring>*)> m_hooks;
};

} // namespace guitest
