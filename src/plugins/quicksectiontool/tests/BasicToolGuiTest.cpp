// The basic sectioning tool loaded from the plug-in folder into the GUI plug-in host: its panel
// on the ribbon (once, however often it is asked), and its commands on a cube: section on and
// off, XY then YZ, cap, flip, profile outlines; a new document gets a new manipulator. Saves
// quicksectiontool_ribbon.png.
#include "SectionPlugin.h"

#include "plugins/sectiontool/tests/SectionFixture.h"

#include "framework/HintCodes.h"
#include "framework/ui/IGUIPlugin.h"
#include "renderer/manip/ClipManipulator.h"
#include "renderer/manip/SectionActivator.h"
#include "rendermodel/Cursor.h"
#include "testsupport/gui/GuiPluginHost.h"
#include "uikit/BrimvexCategory.h"

#include <gtest/gtest.h>
#include <wx/ribbon/panel.h>

#include <algorithm>
#include <vector>

namespace {

using namespace bvxqsection;

int sectionPanels(bvxui::BrimvexCategory* category)
{
    int n = 0;
    for (int i = 0; i < category->GetPanelCount(); ++i)
        n += category->GetPanel(i)->GetLabel() == "Section";
    return n;
}

TEST(BasicSectioningGui, OnePanelPerCategoryAndTheCommandsOnACube)
{
    if (!bvxtest::GuiPluginHost::hasDisplay())
        GTEST_SKIP() << "no display (run under xvfb-run)";
    bvxtest::GuiPluginHost host;
    ASSERT_EQ(host.load("quicksectiontool"), "");
    EXPECT_EQ(host.plugin()->getName(), L"Basic Sectioning");
    host.addToRibbon();
    ASSERT_TRUE(host.category(1) && host.category(3));
    EXPECT_EQ(sectionPanels(host.category(1)), 1);
    EXPECT_EQ(sectionPanels(host.category(3)), 1);
    // In front of the category's last panel.
    EXPECT_EQ(host.category(1)->GetPanel(host.category(1)->GetPanelCount() - 2)->GetLabel(), "Section");
    host.addToRibbon();  // a second time: nothing more
    EXPECT_EQ(sectionPanels(host.category(1)), 1);
    EXPECT_EQ(sectionPanels(host.category(3)), 1);

    sectiontest::Scene s = sectiontest::makeScene();
    s.clipping->profiler = std::make_shared<bvxgl::BasicClipProfiler>(s.doc, 0.001f);
    host.app->document = s.doc;
    host.hint(bvx::HINT_DOCUMENT_DISPLAYED);
    auto* plugin = dynamic_cast<bvxui::IGUIPlugin*>(host.plugin());
    ASSERT_TRUE(plugin);
    const auto checked = [&host](unsigned int id) { return host.state(id).checked; };

    struct Step { unsigned int command; int type; std::vector<unsigned int> on; };
    const Step steps[] = {
        {CMD_SECTION, 0, {CMD_SECTION, CMD_XY}},
        {CMD_SECTION, -1, {}},
        {CMD_XY, 0, {CMD_SECTION, CMD_XY}},
        {CMD_YZ, 1, {CMD_SECTION, CMD_YZ}},
        {CMD_CAP, 1, {CMD_SECTION, CMD_YZ, CMD_CAP}},
        {CMD_FLIP, 1, {CMD_SECTION, CMD_YZ, CMD_CAP, CMD_FLIP}},
        {CMD_PROFILE, 1, {CMD_SECTION, CMD_YZ, CMD_CAP, CMD_FLIP, CMD_PROFILE}},
        {CMD_ZX, 2, {CMD_SECTION, CMD_ZX, CMD_CAP, CMD_PROFILE}},  // a new plane starts unflipped
    };
    for (const Step& st : steps) {
        host.command(st.command);
        SCOPED_TRACE(st.command);
        EXPECT_EQ(s.clipping->planes.size(), st.type < 0 ? 0u : 1u);
        if (st.type >= 0) {
            EXPECT_EQ(s.clipping->planeTypes.front(), st.type);
        }
        for (unsigned int id : {CMD_SECTION, CMD_XY, CMD_YZ, CMD_ZX, CMD_CAP, CMD_FLIP, CMD_PROFILE})
            EXPECT_EQ(checked(id), std::find(st.on.begin(), st.on.end(), id) != st.on.end()) << id;
    }
    // The profile outlines of the ZX cut through the cube.
    ASSERT_FALSE(s.clipping->profilePoints.empty());
    EXPECT_FALSE(s.clipping->profilePoints.front().empty());

    // A document about to open takes the manipulator away; the next one gets a new one.
    const auto* plugins = static_cast<SectionPlugin*>(plugin);
    const auto first = plugins->manipulator();
    host.hint(bvx::HINT_BEFORE_OPEN);
    EXPECT_FALSE(plugins->manipulator());
    EXPECT_FALSE(s.renderer->manipulators.contains(first));
    EXPECT_FALSE(checked(CMD_SECTION));
    host.hint(bvx::HINT_NEW_DOCUMENT);
    ASSERT_TRUE(plugins->manipulator());
    EXPECT_NE(plugins->manipulator(), first);
    EXPECT_TRUE(s.renderer->manipulators.contains(plugins->manipulator()));
    // Its cursor comes from the tool's own picture folder.
    ASSERT_TRUE(plugins->cursor());
    EXPECT_NE(plugins->cursor()->get(0), nullptr);

    host.updateRibbon();
    EXPECT_TRUE(host.screenshot("quicksectiontool_ribbon.png"));
}

} // namespace
