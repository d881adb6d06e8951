// The two threads' protocol with the test plug-ins: start-up loading, filters, reply routing,
// task order, an import during an export, rescans and shutdown with a loader that hangs.
#include "AppTestSupport.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"

#include "app/core/BackgroundThread.h"
#include "app/core/FilterStrings.h"
#include "app/core/Messages.h"

#include "data/SCAnalytics.h"
#include "data/SCInfo.h"
#include "framework/IBackgroundTask.h"
#include "framework/SCApplication.h"
#include "platform/TextCodec.h"
#include "rendermodel/SCRenderLists.h"
#include "rendermodel/SCRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

using namespace apptest;

namespace {

const std::vector<std::string> kAll = {"importer/app_imp_a", "importer/app_imp_twin", "importer/app_imp_b",
                                       "exporter/app_exp_a", "broken/notalib", "broken/app_nodestroy"};

class RecordTask : public bvx::IBackgroundTask {
public:
    explicit RecordTask(std::vector<int>* order, int id) : m_order(order), m_id(id) {}
    STATUS run() override
    {
        m_order->push_back(m_id);
        return SUCCESS;
    }

private:
    std::vector<int>* m_order;
    int m_id;
};

std::vector<int> g_done;
void taskDone(bvx::IBackgroundTask* task, bvx::IApplication*)
{
    g_done.push_back(static_cast<int>(task->getStatus()) * 100 + static_cast<int>(g_done.size()));
}

int g_exportStatus = 99;
void exportDone(const int& status, const wchar_t*, bvx::IApplication*) { g_exportStatus = status; }

} // namespace

TEST(ThreadProtocol, StartupLoadsEveryKindAndKeepsTheFirstPluginOfAnIdentity)
{
    Started s(kAll);
    ASSERT_TRUE(s.started);
    ASSERT_TRUE(s.waitForFilters());
    const FilterStrings& f = *s.app->GetFilterRecord();
    // Two importers and the collective entry; the twin (same identity, later name) is not there,
    // and the broken libraries are skipped.
    EXPECT_EQ(f.importFilterCount, 3);
    EXPECT_NE(f.importFilter.find(L"*.fxa"), std::wstring::npos);
    EXPECT_NE(f.importFilter.find(L"*.fxb"), std::wstring::npos);
    EXPECT_EQ(f.importFilter.find(L"fxt"), std::wstring::npos);
    EXPECT_EQ(f.exportFilterCount, 1);
    ASSERT_EQ(f.exportExtensions.size(), 1u);
    EXPECT_EQ(f.importFilterIndex, -1);
    EXPECT_EQ(s.app->GetAppSchema()->openFilters.size(), 6u);
    EXPECT_EQ(s.view.count(29), 1); // filters built
    // The launch text was shown.
    EXPECT_TRUE(std::any_of(s.window->texts.begin(), s.window->texts.end(),
                            [](const std::wstring& t) { return t.find(L"Brimvex launched in") == 0; }));
}

TEST(ThreadProtocol, OpensThroughAnImporterExportsThroughAnExporterAndShutsDown)
{
    Started s(kAll);
    ASSERT_TRUE(s.waitForFilters());
    const std::wstring model = writeFile("part.fxa", "passes 1\n");
    EXPECT_EQ(s.openAndWait(model), 2);
    auto info = bvx::schema<bvxsg::SCInfo>(s.app->document());
    ASSERT_TRUE(info);
    EXPECT_EQ(std::wstring(info->file()), model);
    EXPECT_EQ(s.view.count(3), 1); // displayed once
    EXPECT_EQ(s.canvases->calls, 1);
    EXPECT_EQ(s.canvases->optimizer->keys, std::vector<int>({-1}));
    EXPECT_NE(s.window->texts.back().find(L"opened in"), std::wstring::npos);
    EXPECT_EQ(s.app->GetAnalytics()->eventValue(L"fileimported-fxa").empty(), false);

    g_exportStatus = 99;
    const std::wstring target = writeFile("out.fxo", "");
    s.app->exportDocument(target.c_str(), exportDone);
    EXPECT_FALSE(s.app->OnUpdateFileCommand()); // file commands wait for the export
    EXPECT_TRUE(s.app->isExportRunning());        // and so do the tools that change the document
    ASSERT_TRUE(pumpUntil(*s.app, [] { return g_exportStatus != 99; }));
    EXPECT_EQ(g_exportStatus, 0);
    EXPECT_TRUE(s.app->OnUpdateFileCommand());
    EXPECT_FALSE(s.app->isExportRunning());
    EXPECT_GT(std::filesystem::file_size(std::filesystem::path(bvxsys::toUtf8(target))), 0u);
    EXPECT_EQ(s.app->ExitInstance(), 0);
}

namespace {
std::string contentOf(const std::wstring& path)
{
    std::ifstream in(bvxsys::toUtf8(path));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

// The program closes while an export runs, and the closing asks for another one (as the usage
// tool does when the window goes): each export works on data of its own, the loader thread
// ends only after both, and nothing they reach is freed under them.
TEST(ThreadProtocol, ClosingDuringAnExportFinishesItAndTheExportAskedForAtClosing)
{
    Started s(kAll);
    ASSERT_TRUE(s.waitForFilters());
    ASSERT_EQ(s.openAndWait(writeFile("shown.fxa", "")), 2);
    g_exportStatus = 99;
    const std::wstring reference = writeFile("reference.fxo", "");
    s.app->exportDocument(reference.c_str(), exportDone);
    ASSERT_TRUE(pumpUntil(*s.app, [] { return g_exportStatus != 99; }));
    const std::string expected = contentOf(reference);
    ASSERT_NE(expected, "0\n");

    const std::wstring running = writeFile("slow-running.fxo", ""), closing = writeFile("slow-closing.fxo", "");
    s.app->exportDocument(running.c_str(), exportDone);
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the exporter is at work
    s.app->exportDocument(closing.c_str(), nullptr);
    EXPECT_TRUE(s.app->isExportRunning());
    EXPECT_EQ(s.app->ExitInstance(), 0);
    EXPECT_EQ(contentOf(running), expected);
    EXPECT_EQ(contentOf(closing), expected);
}

// Closing while a long read runs cancels it: the loader thread (and a reader process behind it)
// ends now, not when the read is done.
TEST(ThreadProtocol, ClosingDuringALongReadCancelsIt)
{
    Started s(kAll);
    ASSERT_TRUE(s.waitForFilters());
    ASSERT_NE(s.app->OpenDocumentFile(filePath(writeFile("long.fxa", "sleepms 20000\n"))), nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the read runs
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(s.app->ExitInstance(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(ThreadProtocol, AMultiPassImportDisplaysEveryPassAndRunsTheDisplayStepOnce)
{
    Started s(kAll);
    ASSERT_TRUE(s.waitForFilters());
    EXPECT_EQ(s.openAndWait(writeFile("three.fxa", "passes 3\n")), 2);
    EXPECT_EQ(s.view.count(3), 3);
    EXPECT_EQ(s.canvases->calls, 1);
    auto info = bvx::schema<bvxsg::SCInfo>(s.app->document());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->tolerance, 3.0f); // the last pass is the one shown
}

TEST(ThreadProtocol, AnImportAskedForDuringAnExportRunsAfterIt)
{
    Started s(kAll);
    ASSERT_TRUE(s.waitForFilters());
    g_exportStatus = 99;
    const std::wstring target = writeFile("slow.fxo", "");
    s.app->exportDocument(target.c_str(), exportDone);
    ASSERT_NE(s.app->OpenDocumentFile(filePath(writeFile("during.fxa", ""))), nullptr);
    ASSERT_TRUE(pumpUntil(*s.app, [&] { return g_exportStatus != 99 && *s.app->document().GetLoadState() == 2; }));
    EXPECT_EQ(g_exportStatus, 0);
    EXPECT_TRUE(s.app->OnUpdateFileCommand()); // nothing is left locked
    EXPECT_EQ(s.view.count(3), 1);
}

TEST(ThreadProtocol, AnswersGoToTheWindowWhenThereIsOneAndFiltersAlwaysToTheApplication)
{
    Started s(kAll);
    ASSERT_TRUE(s.waitForFilters());
    auto count = [&](std::uint32_t id) {
        return std::count(s.window->received.begin(), s.window->received.end(), id);
    };
    EXPECT_EQ(count(WM_LOADER_PLUGINSLOADED), 0);
    std::vector<int> order;
    RecordTask a(&order, 1);
    g_done.clear();
    s.app->postBackgroundTask(&a, taskDone);
    ASSERT_TRUE(pumpUntil(*s.app, [] { return g_done.size() == 1; }));
    EXPECT_EQ(count(WM_LOADER_TASKDONE), 1);

    s.window->routeToWindow = false; // no main window to answer to
    RecordTask b(&order, 2);
    s.app->postBackgroundTask(&b, taskDone);
    ASSERT_TRUE(pumpUntil(*s.app, [] { return g_done.size() == 2; }));
    EXPECT_EQ(count(WM_LOADER_TASKDONE), 1);
}

TEST(ThreadProtocol, TasksRunInPostingOrderAndANullTaskIsAnsweredButIgnored)
{
    Started s(kAll);
    ASSERT_TRUE(s.waitForFilters());
    std::vector<int> order;
    RecordTask a(&order, 1), b(&order, 2), c(&order, 3);
    g_done.clear();
    s.app->postBackgroundTask(&a, taskDone);
    s.app->postBackgroundTask(nullptr, taskDone);
    s.app->postBackgroundTask(&b, taskDone);
    s.app->postBackgroundTask(&c, nullptr);
    s.app->postBackgroundTask(&c, taskDone);
    ASSERT_TRUE(pumpUntil(*s.app, [] { return g_done.size() == 3; }));
    EXPECT_EQ(order, std::vector<int>({1, 2, 3, 3}));
    EXPECT_EQ(g_done, std::vector<int>({0, 1, 2}));
}

TEST(ThreadProtocol, RescanAddsNewLibrariesOnceAndResetsTheFilterIndices)
{
    Started s({"importer/app_imp_a", "exporter/app_exp_a"});
    ASSERT_TRUE(s.waitForFilters());
    s.app->GetFilterRecord()->importFilterIndex = 2;
    s.app->GetFilterRecord()->exportFilterIndex = 1;
    addFixture(s.folder, "exporter/app_exp_b");
    const FilterStrings* before = s.app->GetFilterRecord();
    s.app->RescanPlugins();
    ASSERT_TRUE(pumpUntil(*s.app, [&] { return s.app->GetFilterRecord() != before; }));
    const FilterStrings& f = *s.app->GetFilterRecord();
    EXPECT_EQ(f.exportFilterCount, 2);
    EXPECT_NE(f.exportFilter.find(L"fxp"), std::wstring::npos);
    EXPECT_EQ(f.importFilterCount, 2);
    EXPECT_EQ(f.importFilterIndex, -1);
    EXPECT_EQ(f.exportFilterIndex, -1);
    s.window->guiReloadAnswer = true;
    before = s.app->GetFilterRecord();
    s.app->RescanPlugins(); // nothing new: nothing loaded twice
    ASSERT_TRUE(pumpUntil(*s.app, [&] { return s.app->GetFilterRecord() != before; }));
    EXPECT_EQ(s.app->GetFilterRecord()->exportFilterCount, 2);
    EXPECT_EQ(s.view.count(18), 1); // the GUI plug-ins changed
}

namespace {
std::atomic<bool> g_release{false};
class HangingTask : public bvx::IBackgroundTask {
public:
    STATUS run() override
    {
        while (!g_release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return SUCCESS;
    }
};
} // namespace

namespace {
// A long task that stops when cancelled (as the property task does between its bodies).
class CancellableTask : public bvx::IBackgroundTask {
public:
    STATUS run() override
    {
        for (int i = 0; i < 2000 && !isCancelled(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return isCancelled() ? FAILED : SUCCESS;
    }
};
} // namespace

// Closing while background tasks run or wait: the running one is cancelled, the waiting ones
// are cancelled before they start, and the loader thread ends at once.
TEST(ThreadProtocol, ShutdownCancelsTheRunningAndTheWaitingTasks)
{
    Started s(kAll);
    ASSERT_TRUE(s.waitForFilters());
    CancellableTask running, waiting;
    s.app->postBackgroundTask(&running, nullptr);
    s.app->postBackgroundTask(&waiting, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the first runs
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(s.app->ExitInstance(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(running.isCancelled());
    EXPECT_TRUE(waiting.isCancelled());
}

TEST(ThreadProtocol, ShutdownWithALoaderThatDoesNotAnswerEndsAfterTheWait)
{
    BvxsApp::Options options = Started::quickOptions();
    options.loaderStopTimeout = std::chrono::milliseconds(300);
    Started s(kAll, options);
    ASSERT_TRUE(s.waitForFilters());
    static HangingTask task; // outlives the thread that still runs it
    s.app->postBackgroundTask(&task, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(s.app->ExitInstance(), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    g_release = true; // the thread ends on its own afterwards
}

#ifdef BVX_CANVAS_FIXTURE
TEST(ThreadProtocol, TheDisplayStepTakesTheFirstCanvasPluginThatCanRenderTheDocument)
{
    // The program's canvas folder holds the renderer's test canvas plug-in.
    const std::wstring folder = makeProgramFolder({"importer/app_imp_a"});
    std::filesystem::create_directories(std::filesystem::path(bvxsys::toUtf8(folder)) / "plugins/canvas");
    std::filesystem::copy_file(BVX_CANVAS_FIXTURE,
                               std::filesystem::path(bvxsys::toUtf8(folder)) / "plugins/canvas/valid.so");
    BvxsApp app(Started::quickOptions());
    ASSERT_TRUE(app.InitInstance({}));
    FakeMainWindow window(app);
    auto renderer = std::make_shared<bvxgl::SCRenderer>();
    app.document().setRenderSchemas(renderer, nullptr);
    app.setMainWindow(&window);
    app.FinishStartup();
    ASSERT_TRUE(pumpUntil(app, [&] { return app.GetFilterRecord() != nullptr; }));
    app.OpenDocumentFile(filePath(writeFile("m.fxa", "")));
    ASSERT_TRUE(pumpUntil(app, [&] { return app.OnUpdateFileCommand(); }));
    EXPECT_EQ(*app.document().GetLoadState(), 2);
    EXPECT_EQ(renderer->canvases.size(), 1u);
    app.setMainWindow(nullptr);
    EXPECT_EQ(app.ExitInstance(), 0);
}
#endif

namespace {
void fillNew(bvx::IApplication*, bool& display) { display = true; }
} // namespace

TEST(ThreadProtocol, AReloadImportsThePreviousPathAgainAndANewFilledDocumentIsDisplayed)
{
    Started s(kAll);
    ASSERT_TRUE(s.waitForFilters());
    ASSERT_EQ(s.openAndWait(writeFile("again.fxa", "")), 2);
    EXPECT_EQ(s.view.count(3), 1);
    s.app->reloadDocument();
    ASSERT_TRUE(pumpUntil(*s.app, [&] { return s.view.count(3) == 2 && s.app->OnUpdateFileCommand(); }));
    EXPECT_EQ(*s.app->document().GetLoadState(), 2);

    const int calls = s.canvases->calls;
    s.renderer->optimizer.reset(); // a document without canvases yet
    s.app->newDocument(L"Untitled", fillNew);
    EXPECT_EQ(s.window->title, L"Untitled");
    EXPECT_EQ(s.canvases->calls, calls + 1);
    EXPECT_GE(s.view.count(1), 1);
}

TEST(ThreadProtocol, TheLoaderThreadWritesOnlyTablesOfItsOwn)
{
    // The import counts on in the information table it is given (as an import under a node adds
    // to the tables it finds) and reports the renderer tables its document held.
    Started s(kAll);
    ASSERT_TRUE(s.waitForFilters());
    ASSERT_EQ(s.openAndWait(writeFile("inplace.fxa", "inplace 1\nsleepms 100\n")), 2);
    const auto shown = bvx::schema<bvxsg::SCInfo>(s.app->document());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->tolerance, 1.0f);
    s.app->document().setSchema(bvxsg::SID_LIST_RENDERER, std::make_shared<bvxgl::SCListRenderer>());

    s.app->reloadDocument();
    ASSERT_TRUE(pumpUntil(*s.app, [&] { return s.view.count(3) == 2 && s.app->OnUpdateFileCommand(); }));
    // The table the UI thread showed during the reload was never written by the loader thread;
    // the reload's own table replaced it when its answer arrived.
    EXPECT_EQ(shown->tolerance, 1.0f);
    const auto reloaded = bvx::schema<bvxsg::SCInfo>(s.app->document());
    ASSERT_TRUE(reloaded);
    EXPECT_NE(reloaded, shown);
    EXPECT_EQ(reloaded->tolerance, 2.0f);
    // No table of the renderer (with its GL objects) reached the import's document.
    EXPECT_EQ(reloaded->infoValue2, 0);
    EXPECT_TRUE(s.app->document().getSchema(bvxsg::SID_LIST_RENDERER));
    EXPECT_EQ(s.app->ExitInstance(), 0);
}
