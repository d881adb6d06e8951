// The automation object without the bus: a program started for automation makes its window at
// the first call; the status manager the loader thread reports through.
#include "AppTestSupport.h"

#include "app/core/BrimvexApp.h"
#include "app/core/CoreStatusManager.h"

#include <gtest/gtest.h>

using namespace apptest;

TEST(AutomationObject, TheFirstCallOfAnAutomationStartMakesTheMainWindow)
{
    loadTexts();
    makeProgramFolder({"automation/app_auto"});
    BvxsApp app(Started::quickOptions());
    ASSERT_TRUE(app.InitInstance({L"-Automation"}));
    std::unique_ptr<FakeMainWindow> window;
    auto renderer = std::make_shared<bvxgl::SCRenderer>();
    app.setWindowMaker([&] {
        window = std::make_unique<FakeMainWindow>(app);
        app.document().setRenderSchemas(renderer, nullptr);
        app.setMainWindow(window.get());
        app.FinishStartup();
    });
    BrimvexApp automation(app);
    EXPECT_EQ(automation.CanAutomate(), 1);
    EXPECT_FALSE(window);
    bvxauto::Variant out;
    EXPECT_EQ(automation.executeWithName(L"fixture.AUTOMATION", L"frame", bvxauto::Variant(), &out), 0);
    ASSERT_TRUE(window);
    EXPECT_EQ(out.toInt32(), 1);
    EXPECT_EQ(automation.executeWithId(L"{5a0e0000-0000-4000-8000-000000000020}", L"echo", bvxauto::Variant(3.5), &out), 0);
    EXPECT_EQ(out.toDouble(), 3.5);
    app.setMainWindow(nullptr);
    app.ExitInstance();
}

TEST(StatusManager, CancelAndCountAreSharedSafelyAndTextsReachTheApplication)
{
    loadTexts();
    makeProgramFolder({});
    BvxsApp app(Started::quickOptions());
    ASSERT_TRUE(app.InitInstance({}));
    FakeMainWindow window(app);
    app.setMainWindow(&window);
    bvx::IStatusManager* status = app.getStatusManager();
    ASSERT_NE(status, nullptr);
    EXPECT_FALSE(status->isCancelled());
    app.OnCancelOperation();
    EXPECT_TRUE(status->isCancelled());
    status->setProgress(10, false);
    status->setProgress(20, true);
    EXPECT_EQ(status->getProgressCount(), 1);
    status->setStatusText(L"Reading part 2", false);
    ASSERT_TRUE(pumpUntil(app, [&] { return !window.texts.empty() && window.texts.back() == L"Reading part 2"; }));
    EXPECT_EQ(window.progress, std::vector<int>({10, 20}));
    status->reset();
    EXPECT_FALSE(status->isCancelled());
    EXPECT_EQ(status->getProgressCount(), -1);
    app.setMainWindow(nullptr);
    app.ExitInstance();
}
