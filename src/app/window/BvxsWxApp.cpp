#include "app/window/BvxsWxApp.h"

#include "app/core/AutomationService.h"
#include "app/core/BvxsCmdLineInfo.h"
#include "app/core/IAppCore.h"
#include "app/core/PluginLoader.h"
#include "app/window/MainWindowFactory.h"
#include "app/window/ToolkitPaths.h"
#include "framework/CrashDumper.h"
#include "framework/IDocument.h"
#include "framework/IFrame.h"
#include "framework/IUpdater.h"
#include "platform/FontLookup.h"
#include "platform/TextCodec.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Without any font the toolkit measures every text absurdly tall (a line of the status bar
// some hundred thousand pixels high): the ribbon or the status bar takes the whole window and
// the tree and the view get no room. The program's own face (share/fonts in its folder) then
// serves the window and the model's texts; without that either, start-up ends and says why.
bool startWithAFont()
{
    if (bvxsys::anyFontInstalled())
        return true;
    if (bvxsys::addProcessFonts(bvxsys::toUtf8(bvxapp::programFolder()) + "share/fonts")) {
        std::fprintf(stderr, "brimvex: no font is installed (fontconfig lists none), so the program's own font "
                             "(DejaVu Sans) shows every text; install a font package such as fonts-dejavu-core\n");
        return true;
    }
    std::fprintf(stderr, "brimvex: no font is installed (fontconfig lists none) and the program's own font is "
                         "missing, so no text can be drawn and the window cannot be laid out; install a font "
                         "package such as fonts-dejavu-core\n");
    return false;
}

// A failed check of the toolkit is told on stderr and the program goes on: the toolkit's own
// answer is a dialog that stops the program until someone at the screen answers it.
void reportToolkitCheck(const wxString& file, int line, const wxString& func, const wxString& cond,
                        const wxString& msg)
{
    std::fprintf(stderr, "brimvex: toolkit check failed at %s:%d in %s: %s %s\n", file.utf8_str().data(),
                 line, func.utf8_str().data(), cond.utf8_str().data(), msg.utf8_str().data());
}

} // namespace

BvxsWxApp::BvxsWxApp() = default;
BvxsWxApp::~BvxsWxApp() = default;

bool BvxsWxApp::OnInit()
{
    std::setlocale(LC_CTYPE, "C.UTF-8");
    std::setlocale(LC_NUMERIC, "C");
    wxSetAssertHandler(reportToolkitCheck);
    // Before the first window measures a text.
    if (!startWithAFont())
        return false;
    static CrashMDumper crashDumper(L"Brimvex");
    m_core = createAppCore();
    m_core->markStartTick();
    m_core->queue()->setWake([this]() { CallAfter([this]() {
                                          if (m_core)
                                              m_core->pump();
                                      }); });
    // The arguments from their bytes, when the entry point kept them for this command line.
    std::vector<std::wstring> args = keptArguments();
    if (args.size() != static_cast<std::size_t>(argc > 0 ? argc - 1 : 0)) {
        args.clear();
        for (int i = 1; i < argc; ++i)
            args.push_back(pathFromToolkit(argv[i]));
    }
    if (!m_core->InitInstance(args))
        return false;
    m_core->setWindowMaker([this]() { makeWindow(); });
    // Other programs of this user drive the viewer over the session bus.
    m_automation = std::make_unique<AutomationService>(*m_core);
    std::string busError;
    if (!m_automation->start(busError))
        std::fprintf(stderr, "brimvex: automation is not offered: %s\n", busError.c_str());
    const BvxsCmdLineInfo* cmd = m_core->commandLine();
    if (cmd && (cmd->runAutomated || cmd->runEmbedded))
        return true; // the first automation call makes the window
    // The command line's file is read while the window is built.
    m_core->StartCommandLineOpen();
    if (!makeWindow()) {
        std::fprintf(stderr, "brimvex: the main window could not be made\n");
        return false;
    }
    return true;
}

bool BvxsWxApp::makeWindow()
{
    if (m_windowMade)
        return true;
    m_windowMade = true;
    IMainWindow* window = createMainWindow(*m_core);
    m_core->FinishStartup();
    return window != nullptr;
}

int BvxsWxApp::OnExit()
{
    if (m_automation)
        m_automation->stop();
    m_automation.reset();
    const int hung = m_core ? m_core->ExitInstance() : 0;
    if (hung) {
        // The loader thread is still running: end the process without running it down.
        std::fflush(nullptr);
        std::_Exit(0);
    }
    m_core.reset();
    return wxApp::OnExit();
}

std::shared_ptr<bvx::IDocument> BvxsWxApp::openDocument(const wchar_t* path) { return m_core->openDocument(path); }
std::shared_ptr<bvx::IDocument> BvxsWxApp::openDocument(const wchar_t* path, LoadDoneCallback callback)
{
    return m_core->openDocument(path, callback);
}
std::shared_ptr<bvx::IDocument> BvxsWxApp::newDocument(const wchar_t* title) { return m_core->newDocument(title); }
std::shared_ptr<bvx::IDocument> BvxsWxApp::newDocument(const wchar_t* title, NewDocumentCallback callback)
{
    return m_core->newDocument(title, callback);
}
int BvxsWxApp::reloadDocument() { return m_core->reloadDocument(); }
int BvxsWxApp::reloadDocument(LoadDoneCallback callback) { return m_core->reloadDocument(callback); }
int BvxsWxApp::exportDocument(const wchar_t* path, ExportDoneCallback callback)
{
    return m_core->exportDocument(path, callback);
}
bool BvxsWxApp::isExportRunning() { return m_core->isExportRunning(); }
void BvxsWxApp::closeAllDocuments() { m_core->closeAllDocuments(); }
void BvxsWxApp::setStatusText(const wchar_t* text) { m_core->setStatusText(text); }
void BvxsWxApp::showOptions(bvx::HINSTANCE module) { m_core->showOptions(module); }
void BvxsWxApp::showOptions() { m_core->showOptions(); }
std::shared_ptr<bvx::IFrame> BvxsWxApp::getFrame() { return m_core->getFrame(); }
std::shared_ptr<bvx::IDocument> BvxsWxApp::getDocument() { return m_core->getDocument(); }
std::shared_ptr<bvx::IUpdater> BvxsWxApp::getUpdater() { return m_core->getUpdater(); }
bvx::HWND BvxsWxApp::getView() { return m_core->getView(); }
void BvxsWxApp::postBackgroundTask(bvx::IBackgroundTask* task, TaskDoneCallback callback)
{
    m_core->postBackgroundTask(task, callback);
}
void BvxsWxApp::setOverlayIcon(bvx::HICON icon, const wchar_t* description) { m_core->setOverlayIcon(icon, description); }
bvx::IStatusManager* BvxsWxApp::getStatusManager() { return m_core->getStatusManager(); }
