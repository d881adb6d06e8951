// The canvas factory registry and the loading of canvas plug-ins from a folder, against
// small fixture plug-ins: a working one (twice, under two names), one without its create
// export and one whose create fails.
#include "renderer/CanvasFactory.h"
#include "RendererDoubles.h"

#include "framework/IDocument.h"
#include "platform/Module.h"
#include "rendermodel/ICanvas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace bvxgl;

namespace {

class CanvasPlugins : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const fs::path tmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
        // A folder per test: a library an earlier test left loaded is never written over (the
        // copy would change the pages it runs from).
        const fs::path own = tmp / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = own / "plugins" / "canvas";
        fs::create_directories(folder);
        for (const char* name : {"valid.so", "second.so", "nocreate.so", "failcreate.so"})
            fs::copy_file(fs::path(BVX_CANVAS_FIXTURES) / name, folder / name, fs::copy_options::overwrite_existing);
        std::ofstream(folder / "0_notalibrary.so") << "not a library";
        std::ofstream(folder / "readme.txt") << "text";
        logFile = own / "canvas.log";
        setenv("BVX_CANVAS_FIXTURE_LOG", logFile.c_str(), 1);
    }

    std::vector<std::string> log() const
    {
        std::vector<std::string> lines;
        std::ifstream in(logFile);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    fs::path folder;
    fs::path logFile;
};

} // namespace

TEST(CanvasFactoryManager, FirstFactoryThatCanRenderWins)
{
    CanvasFactoryManager manager;
    auto document = std::make_shared<bvx::DocumentImpl>();
    EXPECT_FALSE(manager.get(document));   // empty registry

    auto refuses = std::make_shared<rdoubles::FakeCanvasFactory>(false);
    auto first = std::make_shared<rdoubles::FakeCanvasFactory>(true);
    auto second = std::make_shared<rdoubles::FakeCanvasFactory>(true);
    manager.push_back(refuses);
    EXPECT_FALSE(manager.get(document));   // nobody can render it
    manager.push_back(first);
    manager.push_back(second);
    manager.push_back(nullptr);            // not registered
    EXPECT_EQ(manager.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(manager.get(document), first);

    // Copies share the factories; erase takes out one and answers the next.
    CanvasFactoryManager copy(manager);
    auto next = copy.erase(copy.begin() + 1);
    EXPECT_EQ(*next, second);
    EXPECT_EQ(copy.get(document), second);
    EXPECT_EQ(manager.get(document), first);
}

TEST_F(CanvasPlugins, LoadsLibrariesInNameOrderAndSkipsBrokenOnes)
{
    auto manager = std::make_shared<CanvasFactoryManager>();
    EXPECT_EQ(loadCanvasPlugins(folder.wstring(), CanvasFactoryCreator(manager)), 2);
    ASSERT_EQ(manager->size(), 2u);

    // "second.so" sorts before "valid.so": its factory is asked first and wins every time.
    auto document = std::make_shared<bvx::DocumentImpl>();
    auto factory = manager->get(document);
    ASSERT_TRUE(factory);
    auto context = std::make_shared<rdoubles::RecordingContext>(rdoubles::makeLog());
    EXPECT_TRUE(factory->createCanvas(context, document));
    EXPECT_FALSE(factory->createPickCanvas(context, document));   // the plug-in makes none

    const auto lines = log();
    EXPECT_EQ(lines, (std::vector<std::string>{"second:create", "valid:create", "second:createCanvas",
                                               "second:canvas-gone"}));
    // A missing folder loads nothing.
    EXPECT_EQ(loadCanvasPlugins((folder / "missing").wstring(), CanvasFactoryCreator(manager)), 0);
}

TEST_F(CanvasPlugins, LibraryStaysLoadedWhileItsCanvasLives)
{
    auto manager = std::make_shared<CanvasFactoryManager>();
    ASSERT_TRUE(CanvasFactoryCreator(manager)((folder / "valid.so").wstring()));
    EXPECT_FALSE(CanvasFactoryCreator(manager)((folder / "nocreate.so").wstring()));
    EXPECT_FALSE(CanvasFactoryCreator(manager)((folder / "failcreate.so").wstring()));
    EXPECT_FALSE(CanvasFactoryCreator(manager)((folder / "0_notalibrary.so").wstring()));
    ASSERT_EQ(manager->size(), 1u);

    auto document = std::make_shared<bvx::DocumentImpl>();
    auto context = std::make_shared<rdoubles::RecordingContext>(rdoubles::makeLog());
    std::shared_ptr<ICanvas> canvas = manager->get(document)->createCanvas(context, document);
    ASSERT_TRUE(canvas);

    manager.reset();   // the factory is destroyed, its canvas is not
    EXPECT_FALSE(bvxsys::Module::findLoaded("valid.so").isNull());
    EXPECT_TRUE(canvas->OnCreate());   // its code is still there

    canvas.reset();
    EXPECT_EQ(log(), (std::vector<std::string>{"valid:create", "valid:createCanvas", "valid:destroy",
                                               "valid:canvas-create", "valid:canvas-gone"}));
}

TEST_F(CanvasPlugins, DestroyingTheRegistryDestroysEachFactory)
{
    {
        auto manager = std::make_shared<CanvasFactoryManager>();
        loadCanvasPlugins(folder.wstring(), CanvasFactoryCreator(manager));
    }
    EXPECT_EQ(log(), (std::vector<std::string>{"second:create", "valid:create", "second:destroy", "valid:destroy"}));
}
