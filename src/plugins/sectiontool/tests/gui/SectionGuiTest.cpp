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
#include "math/Tuple.h"
#include "rendermodel/Functors.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/Triad.h"
#include "testsupport/gui/GuiPluginHost.h"
#include "testsupport/gui/Pointing.h"
#include "uikit/BrimvexCategory.h"
#include "uikit/RibbonTools.h"

#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/eventfilter.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cmath>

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
        auto* home = dynamic_cast<bvxui::BrimvexCategory*>(m_frame->ribbon()->GetPage(size_t(1)));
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
    wxPoint pixelOf(const bvxmath::Tuple<float, 3>& p)
    {
        return bvxtest::pixelOf(bvx::schema<bvxgl::SCRenderer>(m_app->core().document())->camera, p);
    }
};

// Counts the paint events of one window.
struct PaintCounter : wxEventFilter
{
    explicit PaintCounter(wxWindow* w) : window(w) {}
    int FilterEvent(wxEvent& e) override
    {
        if (e.GetEventType() == wxEVT_PAINT && e.GetEventObject() == window)
            ++count;
        return Event_Skip;
    }
    wxWindow* window;
    int count = 0;
};

// The pixels of a and b that differ inside the square of half size r around p.
int changedAround(const wxImage& a, const wxImage& b, const wxPoint& p, int r)
{
    int changed = 0;
    for (int y = std::max(0, p.y - r); y < std::min(a.GetHeight(), p.y + r); ++y)
        for (int x = std::max(0, p.x - r); x < std::min(a.GetWidth(), p.x + r); ++x)
            if (a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                a.GetBlue(x, y) != b.GetBlue(x, y))
                ++changed;
    return changed;
}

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

// With every installed tool loaded (the move tool's manipulator comes after this tool's): the
// XY plane's arrow lights up under the pointer, and a drag on it moves the plane and the cut and
// shows the plane's offset in the status bar.
TEST_F(SectionProgramGui, TheTriadLightsUpAndItsDragMovesThePlane)
{
    start({std::string(BVX_BIN_DIR) + "/share/samples/sample-assembly.step"});
    ASSERT_TRUE(m_frame);
    ASSERT_TRUE(pumpUntil([this] { return !loading(); })) << statusText();
    ASSERT_EQ(*m_app->core().document().GetLoadState(), 2) << statusText();
    const auto c = clipping();
    ASSERT_TRUE(c);
    click(1);  // XY
    ASSERT_EQ(c->planes.size(), 1u);
    ASSERT_EQ(c->activePlane, 0);
    const auto triads = bvx::schema<bvxgl::SCTriad>(m_app->core().document());
    ASSERT_TRUE(triads && triads->triad);
    ASSERT_TRUE(triads->triad->validator && triads->triad->validator->isValid()) << "no section triad";

    // Along the plane's normal from the triad's centre until the hover pick finds a handle.
    const bvxmath::Tuple<float, 3> at = triads->triad->position;
    const bvxmath::Tuple<float, 3> n(c->planes[0][0], c->planes[0][1], c->planes[0][2]);
    wxUIActionSimulator mouse;
    wxWindow* view = m_frame->view();
    wxPoint grip;
    float along = 0.0f;
    for (int step = 1; step <= 40 && triads->triad->activeHandle == bvxgl::Triad::NO_HANDLE; ++step) {
        along = (step % 2 ? 1.0f : -1.0f) * triads->size * 0.05f * float((step + 1) / 2);
        grip = pixelOf(bvxmath::Tuple<float, 3>(at[0] + n[0] * along, at[1] + n[1] * along, at[2] + n[2] * along));
        mouse.MouseMove(view->ClientToScreen(grip));
        pumpFor(80);
    }
    ASSERT_NE(triads->triad->activeHandle, bvxgl::Triad::NO_HANDLE) << "the pointer found no handle";

    // Away; then onto the handle: the view draws anew by itself, with the handle lit.
    mouse.MouseMove(view->ClientToScreen(wxPoint(8, 8)));
    pumpFor(300);
    ASSERT_EQ(triads->triad->activeHandle, bvxgl::Triad::NO_HANDLE);
    const wxImage plain = m_frame->view()->grab();
    PaintCounter paints(view);
    wxEvtHandler::AddFilter(&paints);
    mouse.MouseMove(view->ClientToScreen(grip));
    pumpFor(400);
    wxEvtHandler::RemoveFilter(&paints);
    ASSERT_NE(triads->triad->activeHandle, bvxgl::Triad::NO_HANDLE);
    EXPECT_GT(paints.count, 0) << "the view was not drawn anew for the handle under the pointer";
    const wxImage lit = m_frame->view()->grab();
    lit.SaveFile(std::string(BVX_TEST_BIN_DIR) + "/sectiontool_program_hover.png", wxBITMAP_TYPE_PNG);
    EXPECT_GT(changedAround(plain, lit, grip, 30), 20) << "the handle under the pointer is not drawn lit";

    // The drag: towards the far end of the normal.
    const float d0 = c->planes[0][3];
    const wxString status0 = statusText();
    const float sign = along >= 0.0f ? 1.0f : -1.0f;
    const float reach = sign * triads->size * 0.5f;
    const wxPoint far = pixelOf(bvxmath::Tuple<float, 3>(at[0] + n[0] * (along + reach), at[1] + n[1] * (along + reach),
                                                         at[2] + n[2] * (along + reach)));
    mouse.MouseDown();
    pumpFor(100);
    for (int i = 1; i <= 10; ++i) {
        mouse.MouseMove(view->ClientToScreen(wxPoint(grip.x + (far.x - grip.x) * i / 10, grip.y + (far.y - grip.y) * i / 10)));
        pumpFor(50);
    }
    mouse.MouseUp();
    pumpFor(300);
    shot("dragged");
    ASSERT_EQ(c->planes.size(), 1u);
    EXPECT_GT(std::fabs(c->planes[0][3] - d0), 0.05f * triads->size) << "the plane did not move";
    const bvxmath::Tuple<float, 3> moved = triads->triad->position;
    const float shift = (moved[0] - at[0]) * n[0] + (moved[1] - at[1]) * n[1] + (moved[2] - at[2]) * n[2];
    EXPECT_GT(std::fabs(shift), 0.05f * triads->size) << "the triad did not follow along the normal";
    EXPECT_NE(statusText(), status0) << "no offset in the status bar";
    EXPECT_FALSE(statusText().empty());
}

} // namespace
