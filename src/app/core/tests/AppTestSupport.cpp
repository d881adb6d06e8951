#include "AppTestSupport.h"

#include "app/core/BackgroundThread.h"
#include "app/core/FilterStrings.h"
#include "app/core/Messages.h"
#include "app/core/PluginLoader.h"
#include "framework/SchemaOf.h"

#include "platform/Module.h"
#include "platform/TextCodec.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace apptest {

FakeMainWindow* g_window = nullptr;

static fs::path tempRoot()
{
    const char* t = std::getenv("TMPDIR");
    return fs::path(t ? t : "/tmp");
}

std::wstring makeProgramFolder(const std::vector<std::string>& fixtures)
{
    static int serial = 0;
    const fs::path folder = tempRoot() / ("program" + std::to_string(++serial));
    fs::create_directories(folder / "plugins");
    const std::wstring w = bvxsys::fromUtf8(folder.string()) + L"/";
    for (const std::string& f : fixtures)
        addFixture(w, f);
    bvxapp::setProgramFolder(w);
    return w;
}

void addFixture(const std::wstring& folder, const std::string& fixture)
{
    const fs::path source = fs::path(BVX_TEST_BIN_DIR) / "fixtures" / "app" / (fixture + ".so");
    const fs::path kindAndName(fixture);
    std::string kind = kindAndName.parent_path().string();
    if (kind == "broken")
        kind = "importer";
    const fs::path target = fs::path(bvxsys::toUtf8(folder)) / "plugins" / kind / kindAndName.filename();
    fs::create_directories(target.parent_path());
    fs::copy_file(source, fs::path(target.string() + ".so"), fs::copy_options::overwrite_existing);
}

void loadTexts()
{
    static bvxsys::Module module =
        bvxsys::Module::load(std::string(BVX_BIN_DIR) + "/Lang/en/resbrimvex.so", bvxsys::Module::Unload::Never);
    (void)module;
}

std::wstring writeFile(const std::string& name, const std::string& content)
{
    const fs::path p = tempRoot() / name;
    std::ofstream(p) << content;
    return bvxsys::fromUtf8(p.string());
}

fs::path filePath(const std::wstring& name) { return fs::path(bvxsys::toUtf8(name)); }

bool pumpUntil(BvxsApp& app, const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        const std::size_t n = app.pump() + (g_window ? g_window->drain() : 0);
        if (!n)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

int RecordingView::count(short code) const
{
    int n = 0;
    for (short h : hints)
        n += h == code;
    return n;
}

bool FakeCanvasFactories::display(const std::shared_ptr<bvx::IDocument>& document,
                                  const std::shared_ptr<bvxsg::IFactory>&)
{
    ++calls;
    auto renderer = bvx::schema<bvxgl::SCRenderer>(document);
    if (!works || !renderer)
        return false;
    renderer->optimizer = optimizer;
    return true;
}

FakeMainWindow::FakeMainWindow(BvxsApp& app) : m_queue(bvxsys::MessageQueue::create())
{
    m_queue->setHandler([this, &app](const bvxsys::Message& m) {
        received.push_back(m.id);
        return app.handleMessage(m);
    });
    g_window = this;
}

bool FakeMainWindow::holdAnswer(const bvxsys::Message& m)
{
    if (!holding || m.id != WM_LOADER_IMPORTDONE)
        return false;
    held.push_back(m);
    return true;
}

FakeMainWindow::~FakeMainWindow()
{
    if (g_window == this)
        g_window = nullptr;
}

BvxsApp::Options Started::quickOptions()
{
    BvxsApp::Options o;
    o.loadResources = false;
    return o;
}

Started::Started(const std::vector<std::string>& fixtures, BvxsApp::Options options,
                 std::vector<std::wstring> args, bool fakeCanvases, bool openBeforeWindow)
{
    loadTexts();
    folder = makeProgramFolder(fixtures);
    app = std::make_unique<BvxsApp>(options);
    if (fakeCanvases)
        app->setCanvasFactories(canvases);
    started = app->InitInstance(args);
    if (!started)
        return;
    if (openBeforeWindow)
        app->StartCommandLineOpen();
    window = std::make_unique<FakeMainWindow>(*app);
    app->document().setRenderSchemas(renderer, nullptr);
    app->document().addView(&view);
    app->setMainWindow(window.get());
    app->FinishStartup();
}

Started::~Started()
{
    if (app)
        app->setMainWindow(nullptr);
    app.reset();
    window.reset();
}

bool Started::waitForFilters()
{
    return pumpUntil(*app, [this] { return app->GetFilterRecord() != nullptr; });
}

int Started::openAndWait(const std::wstring& path)
{
    app->OpenDocumentFile(filePath(path));
    pumpUntil(*app, [this] { return app->OnUpdateFileCommand() && *app->document().GetLoadState() != 1; });
    return *app->document().GetLoadState();
}

} // namespace apptest
