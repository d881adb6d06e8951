// The viewing tool in the GUI plug-in test host that every tool's tests share: loaded from the
// plug-in folder, its panels on the host's ribbon, its command states asked through the host and
// withheld while the document is busy. Saves viewingtool_host.png.
#include "framework/ui/IGUIPlugin.h"
#include "testsupport/gui/GuiPluginHost.h"
#include "uikit/BrimvexCategory.h"

#include <gtest/gtest.h>
#include <wx/ribbon/bar.h>

namespace {

TEST(SharedHostGui, LoadsTheToolAndRoutesItsStates)
{
    if (!bvxtest::GuiPluginHost::hasDisplay())
        GTEST_SKIP() << "no display (run under xvfb-run)";
    bvxtest::GuiPluginHost host;
    ASSERT_EQ(host.load("viewingtool"), "");
    EXPECT_EQ(host.plugin()->getName(), L"3D Viewing");
    host.addToRibbon();
    ASSERT_TRUE(host.category(1));
    EXPECT_GT(host.category(1)->GetPanelCount(), 3u);
    const int fullScreen = host.resources->globalId(157);
    EXPECT_GE(fullScreen, int(bvxtest::HostResources::kFirstId));

    EXPECT_TRUE(host.state(157).enabled);
    host.busy = true;
    EXPECT_FALSE(host.state(157).enabled);
    host.busy = false;
    host.updateRibbon();
    EXPECT_TRUE(host.screenshot("viewingtool_host.png"));
}

} // namespace
