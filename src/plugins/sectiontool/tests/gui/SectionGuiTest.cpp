// The sectioning tool in real windows (needs a display: Xvfb in CI). In the GUI plug-in host:
// both "Section" panels (Home and Tools) and the "Section" settings page. In the program: the
// sample assembly opened, then cut by an XY plane and capped by clicks on the tool's ribbon
// buttons. Screenshots: sectiontool_home.png, sectiontool_tools.png, sectiontool_page.png,
// sectiontool_program_open.png, sectiontool_program_cut.png, sectiontool_program_capped.png.
#include "MultiClipPlugin.h"
#include "SettingsPage.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"

#include "app/window/tests/gui/FrameTestSupport.h"
#include "framework/HintCodes.h"
#include "platform/Registry.h"
#include "rendermodel/SCClipping.h"
#include "testsupport/gui/GuiPluginHost.h"
#include "uikit/BrimvexCategory.h"
#include "uikit/RibbonTools.h"

#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace {

using guitest::pumpFor;
using guitest::pumpUntil;

int panelIndex(bvxui::BrimvexCategory* category, const wxString& name)
{
    for (int i = 0; i < category->GetPanelCount(); ++i)
        if (category->GetPanel(i)->GetLabel() == name)
            return i;
    return -1;
}

TEST(SectionToolGui, BothPanelsAndTheSettingsPage)
{
    if (!bvxtest::GuiPluginHost::hasDisplay())
        GTEST_SKIP() << "no display (run under xvfb-run)";
    bvxtest::GuiPluginHost host;
    ASSERT_EQ(host.load("sectiontool"), "");
    EXPECT_EQ(host.plugin()->getName(), L"Advanced Sectioning");
    host.addToRibbon();
    auto* home = host.category(1);
    auto* tools = host.category(3);
    ASSERT_TRUE(home && tools);
    const int compact = panelIndex(home, "Section");
    const int full = panelIndex(tools, "Section");
    ASSERT_GE(compact, 0);
    ASSERT_GE(full, 0);
    EXPECT_EQ(compact, home->GetPanelCount() - 2);  // before the last panel
    const auto locals = [&host](wxRibbonPage* page, int panel) {
        std::vector<int> out;
        for (int e = 0; bvxui::ElementId(page, panel, e) != -1; ++e)
            out.push_back(host.resources->localId(bvxui::ElementId(page, panel, e)));
        return out;
    };
    EXPECT_EQ(locals(home, compact), (std::vector<int>{104, 113, 114, 115, 125, 128, 117, 118, 119}));
    EXPECT_EQ(locals(tools, full), (std::vector<int>{104, 113, 114, 115, 116, 122, 128, 117, 118, 119, 1012}));
    // A second call replaces the panels instead of adding more.
    host.addToRibbon();
    EXPECT_EQ(panelIndex(home, "Section"), compact);
    int sections = 0;
    for (int i = 0; i < home->GetPanelCount(); ++i)
        sections += home->GetPanel(i)->GetLabel() == "Section";
    EXPECT_EQ(sections, 1);
    host.updateRibbon();
    EXPECT_TRUE(host.screenshot("sectiontool_home.png"));
    host.ribbon()->SetActivePage(size_t(3));
    host.updateRibbon();
    EXPECT_TRUE(host.screenshot("sectiontool_tools.png"));

    // The page before any document edits the stored values.
    host.addToSettings();
    ASSERT_EQ(host.optionsBook()->GetPageCount(), 1u);
    EXPECT_EQ(host.optionsBook()->GetPageText(0), "Section");
    auto* page = dynamic_cast<bvxsection::SettingsPage*>(host.optionsBook()->GetPage(0));
    ASSERT_TRUE(page);
    host.optionsWindow()->Show();
    EXPECT_EQ(page->slider()->GetValue(), 70);
    EXPECT_EQ(page->edit()->GetValue(), "0.70");
    // Typing moves the slider and leaves the text as typed.
    page->edit()->SetFocus();
    page->edit()->SelectAll();
    wxUIActionSimulator keys;
    keys.Text("0.45");
    host.pump(40);
    EXPECT_EQ(page->edit()->GetValue(), "0.45");
    EXPECT_EQ(page->slider()->GetValue(), 45);
    EXPECT_TRUE(host.screenshot("sectiontool_page.png", host.optionsWindow()));
    EXPECT_TRUE(page->TransferDataFromWindow());
    EXPECT_EQ(bvxsys::RegistryKey::open(L"Software\\Brimvex\\brimvex\\Settings\\Clip", false)
                  .readText(L"PlaneTransparency")
                  .value_or(L""),
              L"0.55");
}

// The program with the installed tools, on the sample assembly.
class SectionProgramGui : public guitest::ProgramTest
{
protected:
    void shot(const char* name) { ProgramTest::shot(std::string("sectiontool_program_") + name, 400); }
    // Clicks element of the Home category's "Section" panel.
    void click(int element)
    {
        auto* home = wxDynamicCast(m_frame->ribbon()->GetPage(size_t(1)), bvxui::BrimvexCategory);
        ASSERT_TRUE(home);
        m_frame->ribbon()->SetActivePage(size_t(1));
        pumpFor(200);
        const int panel = panelIndex(home, "Section");
        ASSERT_GE(panel, 0);
        wxRibbonButtonBar* bar = bvxui::ElementBar(home, panel);
        const int id = bvxui::ElementId(home, panel, element);
        ASSERT_TRUE(bar && id >= 0);
        const wxRect rect = bar->GetItemRect(id);
        wxUIActionSimulator mouse;
        mouse.MouseMove(bar->ClientToScreen(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2)));
        pumpFor(150);
        mouse.MouseClick();
        pumpFor(400);
    }
    std::shared_ptr<bvxgl::SCClipping> clipping()
    {
        return bvx::schema<bvxgl::SCClipping>(m_app->core().document());
    }
};

TEST_F(SectionProgramGui, TheSampleCutByACappedXYPlane)
{
    start({std::string(BVX_BIN_DIR) + "/share/samples/sample-assembly.step"});
    ASSERT_TRUE(m_frame);
    ASSERT_TRUE(pumpUntil([this] { return !loading(); })) << statusText();
    ASSERT_EQ(*m_app->core().document().GetLoadState(), 2) << statusText();
    shot("open");
    const auto c = clipping();
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->planes.empty());

    click(1);  // XY
    ASSERT_EQ(c->planes.size(), 1u);
    EXPECT_EQ(c->planeTypes.front(), 0);
    EXPECT_TRUE(c->clippingOn);
    shot("cut");
    click(6);  // Cap
    EXPECT_TRUE(c->cap);
    shot("capped");
}

} // namespace
