// The move tool in the program with the installed tools, on the sample assembly (needs a
// display: Xvfb in CI): the Move button of the Home category clicked with the mouse, a part
// clicked in the view, the triad's x arrow hovered and dragged, then the home view putting the
// part back. Screenshots are kept as movetool_program_*.png in the test folder.
#include "app/core/BvxsApp.h"
#include "app/core/BvxsDoc.h"
#include "app/core/GUIResourceManager.h"
#include "app/window/BvxsView.h"
#include "app/window/MainFrame.h"
#include "app/window/tests/gui/FrameTestSupport.h"

#include "data/SCInfo.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "framework/HintCodes.h"
#include "framework/SchemaOf.h"
#include "framework/ui/Hint.h"
#include "math/MatrixUtils.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/Functors.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/Triad.h"
#include "testsupport/gui/Clicks.h"
#include "testsupport/gui/Hand.h"
#include "testsupport/gui/Pointing.h"
#include "triadtools/TriadUtility.h"
#include "uikit/BrimvexCategory.h"
#include "uikit/RibbonTools.h"

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/collpane.h>
#include <wx/display.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cmath>

namespace {

using guitest::pumpFor;
using guitest::pumpUntil;
using bvx::schema;
typedef bvxmath::Tuple<float, 3> Vec3;

class MoveProgramGui : public guitest::ProgramTest
{
protected:
    void shot(const char* name) { ProgramTest::shot(std::string("movetool_program_") + name); }
    bool enabled(int id)
    {
        bool on = false, checked = false, hasText = false;
        std::wstring text;
        m_frame->resourceManager()->updateCommand(m_frame, unsigned(id), on, checked, text, hasText);
        return on;
    }
    bool checked(int id)
    {
        bool on = false, isChecked = false, hasText = false;
        std::wstring text;
        m_frame->resourceManager()->updateCommand(m_frame, unsigned(id), on, isChecked, text, hasText);
        return isChecked;
    }
    // The Move button among the Tools panel's buttons: of the plug-in commands that a part
    // model disables, the one that external components (hint 8) enable again.
    int moveId(wxRibbonButtonBar* bar)
    {
        auto info = schema<bvxsg::SCInfo>(document());
        if (!info)
            return -1;
        const int kind1 = info->infoValue1, kind2 = info->infoValue2;
        std::vector<int> partOff;
        info->infoValue1 = info->infoValue2 = 0;
        for (size_t i = 0; i < bar->GetButtonCount(); ++i) {
            const int id = bar->GetItemId(bar->GetItem(i));
            if (m_frame->resourceManager()->ownsCommand(unsigned(id)) && !enabled(id))
                partOff.push_back(id);
        }
        bvxui::Hint fit(bvx::HINT_DISPLAY_FIT, document());
        m_app->core().document().update(&fit);
        pumpFor(200);
        int found = -1;
        for (int id : partOff)
            if (enabled(id) && found < 0)
                found = id;
        info->infoValue1 = kind1;
        info->infoValue2 = kind2;
        return found;
    }
    // The window pixel of a world point.
    wxPoint pixelOf(const Vec3& p)
    {
        return bvxtest::pixelOf(schema<bvxgl::SCRenderer>(document())->camera, p);
    }
    wxPoint onScreen(const wxPoint& p) { return m_frame->view()->ClientToScreen(p); }
    std::shared_ptr<bvxgl::SCTriad> triads() { return schema<bvxgl::SCTriad>(document()); }
    // The first leaf part of the sample with a place for the triad, and the centre of its box;
    // -1 when there is none.
    int leafPart(const bvxsg::SCSceneTopo& topo, Vec3& centre)
    {
        for (int n = 0; n < topo.nodes.size(); ++n) {
            const bool leaf = n >= topo.nodeTree.size() || topo.nodeTree.getValue(n).empty();
            if (leaf && bvxglutils::TriadUtility::getTriadLocation(document(), n, centre))
                return n;
        }
        return -1;
    }
    // The outlook bar's page of that label, or null while its tab is hidden.
    wxWindow* outlookPage(const wxString& label)
    {
        bvxview::OutlookBar* bar = m_frame->outlookBar();
        for (size_t i = 0; i < bar->GetPageCount(); ++i)
            if (bar->GetPageText(i) == label)
                return bar->GetPage(i);
        return nullptr;
    }
    // The Move button of Home's Tools panel pressed with the mouse.
    int pressMove(bvxtest::Hand& hand)
    {
        auto* home = dynamic_cast<bvxui::BrimvexCategory*>(m_frame->ribbon()->GetPage(size_t(1)));
        if (!home)
            return -1;
        m_frame->ribbon()->SetActivePage(size_t(1));
        pumpFor(200);
        wxRibbonButtonBar* bar = bvxui::PanelButtons(home->FindPanel("Tools"));
        const int id = bar ? moveId(bar) : -1;
        if (id < 0)
            return -1;
        const wxRect rect = bar->GetItemRect(id);
        hand.click(bar, wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
        pumpFor(300);
        return id;
    }
};

TEST_F(MoveProgramGui, APartIsDraggedWithTheTriadAndComesHome)
{
    start({std::string(BVX_BIN_DIR) + "/share/samples/sample-assembly.step"});
    ASSERT_TRUE(m_frame);
    ASSERT_TRUE(pumpUntil([this] { return !loading(); })) << statusText();
    ASSERT_EQ(*m_app->core().document().GetLoadState(), 2) << statusText();
    shot("open");

    auto* home = dynamic_cast<bvxui::BrimvexCategory*>(m_frame->ribbon()->GetPage(size_t(1)));
    ASSERT_TRUE(home);
    m_frame->ribbon()->SetActivePage(size_t(1));
    pumpFor(200);
    wxRibbonButtonBar* bar = bvxui::PanelButtons(home->FindPanel("Tools"));
    ASSERT_TRUE(bar);
    const int id = moveId(bar);
    ASSERT_GE(id, 0) << "no Move button in the Tools panel";
    wxUIActionSimulator mouse;
    const wxRect rect = bar->GetItemRect(id);
    mouse.MouseMove(bar->ClientToScreen(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2)));
    pumpFor(150);
    mouse.MouseClick();
    pumpFor(400);
    ASSERT_TRUE(checked(id)) << "the move mode did not start";
    shot("mode");

    // A leaf part of the sample, clicked at the centre of its box.
    auto topo = schema<bvxsg::SCSceneTopo>(document());
    auto rt = schema<bvxsg::SCSceneRT>(document());
    ASSERT_TRUE(topo && rt);
    Vec3 centre;
    const int part = leafPart(*topo, centre);
    ASSERT_GE(part, 0);
    mouse.MouseMove(onScreen(pixelOf(centre)));
    pumpFor(200);
    mouse.MouseClick();
    pumpFor(500);
    ASSERT_FALSE(rt->selection.nodes.empty()) << "the click selected nothing";
    const int picked = rt->selection.nodes.getValue(0);
    auto t = triads();
    ASSERT_TRUE(t && t->triad);
    ASSERT_TRUE(t->triad->displayFlags & bvxgl::Triad::SHOWN) << "no triad on the part";
    shot("selected");

    // Along the x arrow from the triad's centre until the pick highlights it.
    const Vec3 at = t->triad->position;
    wxPoint grip;
    bool onArrow = false;
    for (int step = 1; step <= 20 && !onArrow; ++step) {
        const Vec3 p(at[0] + t->size * 0.05f * float(step), at[1], at[2]);
        grip = pixelOf(p);
        mouse.MouseMove(onScreen(grip));
        pumpFor(80);
        onArrow = t->triad->activeHandle == 0;
    }
    ASSERT_TRUE(onArrow) << "the pointer found no x arrow";
    shot("hover");

    const Vec3 before = at;
    const wxPoint tip = pixelOf(Vec3(at[0] + t->size, at[1], at[2]));
    const int dx = tip.x - grip.x, dy = tip.y - grip.y;
    mouse.MouseDown();
    pumpFor(100);
    for (int i = 1; i <= 10; ++i) {
        mouse.MouseMove(onScreen(wxPoint(grip.x + dx * i / 10, grip.y + dy * i / 10)));
        pumpFor(40);
    }
    mouse.MouseUp();
    pumpFor(300);
    const Vec3 after = t->triad->position;
    EXPECT_GT(after[0] - before[0], 0.1f * t->size) << "the triad did not follow the drag";
    EXPECT_NEAR(after[1], before[1], 1e-3f * t->size);
    Vec3 moved;
    ASSERT_TRUE(bvxglutils::TriadUtility::getTriadLocation(document(), picked, moved));
    EXPECT_GT(moved[0] - centre[0], 0.1f * t->size) << "the part did not move";
    shot("dragged");

    bvxui::Hint homeView(bvx::HINT_HOME_STATE, document());
    m_app->core().document().update(&homeView);
    pumpFor(900);
    Vec3 back;
    ASSERT_TRUE(bvxglutils::TriadUtility::getTriadLocation(document(), picked, back));
    EXPECT_NEAR(back[0], centre[0], 1e-3f * t->size) << "the part is not back";
    EXPECT_FALSE(checked(id));
    shot("home");
}

// In a window as large as the screen lets it be: every plus button of the Move Component tab
// (+Δx/y/z of Translate, + of Rotate) can be brought into sight in its pane, clear of the
// scroll bar, and a click on it moves the part; Escape in the view then ends the move mode as
// the command does: the tab goes, its fields read the empty selection.
TEST_F(MoveProgramGui, EveryPlusButtonIsReachableAndEscapeEndsTheMode)
{
    start({std::string(BVX_BIN_DIR) + "/share/samples/sample-assembly.step"});
    ASSERT_TRUE(m_frame);
    ASSERT_TRUE(pumpUntil([this] { return !loading(); })) << statusText();
    ASSERT_EQ(*m_app->core().document().GetLoadState(), 2) << statusText();
    const int display = wxDisplay::GetFromWindow(m_frame);
    const wxRect work = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    m_frame->SetSize(work);
    pumpFor(500);
    m_frame->Raise();
    pumpFor(200);
    bvxtest::Hand hand;
    const int id = pressMove(hand);
    ASSERT_GE(id, 0) << "no Move button in the Tools panel";
    ASSERT_TRUE(checked(id)) << "the move mode did not start";

    auto topo = schema<bvxsg::SCSceneTopo>(document());
    auto rt = schema<bvxsg::SCSceneRT>(document());
    auto res = schema<bvxsg::SCSceneRes>(document());
    ASSERT_TRUE(topo && rt && res);
    Vec3 centre;
    const int part = leafPart(*topo, centre);
    ASSERT_GE(part, 0);
    hand.hover(m_frame->view(), pixelOf(centre));
    hand.click();
    ASSERT_TRUE(pumpUntil([&] { return !rt->selection.nodes.empty(); }, 3000))
        << "the click selected nothing";

    wxWindow* page = outlookPage("Move Component");
    ASSERT_TRUE(page) << "no Move Component tab while the mode is on";
    ASSERT_TRUE(guitest::showTab(hand, *m_frame, "Move Component")) << "the tab did not come forward";
    std::vector<wxCollapsiblePane*> groups = bvxtest::windowsBelow<wxCollapsiblePane>(page);
    ASSERT_EQ(groups.size(), 3u);
    auto* scrolled = dynamic_cast<wxScrolled<wxPanel>*>(groups[0]->GetParent());
    ASSERT_TRUE(scrolled);
    // Brings a window of the pane into sight: the pane scrolled as its scroll bar would.
    const auto bringIntoSight = [&](wxWindow* w) {
        int ux = 0, uy = 0, vx = 0, vy = 0;
        scrolled->GetScrollPixelsPerUnit(&ux, &uy);
        scrolled->GetViewStart(&vx, &vy);
        const wxPoint inPane = scrolled->ScreenToClient(w->GetScreenPosition());
        if (inPane.y < 0 || inPane.y + w->GetSize().y > scrolled->GetClientSize().y)
            scrolled->Scroll(-1, vy + (inPane.y - scrolled->GetClientSize().y / 2) / std::max(uy, 1));
        pumpFor(200);
    };
    // Translate and Rotate opened with a click on their headers.
    for (int g : {1, 2}) {
        bringIntoSight(groups[size_t(g)]);
        if (groups[size_t(g)]->IsCollapsed())
            hand.click(groups[size_t(g)], wxPoint(12, 8));
        ASSERT_TRUE(pumpUntil([&] { return !groups[size_t(g)]->IsCollapsed(); }, 3000))
            << "group " << g << " did not open";
    }
    shot("pane_open");
    const auto transforms = [&] {
        std::vector<float> out;
        for (const auto& t : res->transforms)
            for (unsigned char i = 0; i < 16; ++i)
                out.push_back(t.matrix[i]);
        return out;
    };
    const int bar = std::max(0, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, scrolled));
    for (int g : {1, 2}) {
        std::vector<wxBitmapButton*> buttons =
            bvxtest::windowsBelow<wxBitmapButton>(groups[size_t(g)]->GetPane());
        ASSERT_EQ(buttons.size(), 6u) << "group " << g;
        for (size_t axis = 0; axis < 3; ++axis) {
            wxBitmapButton* plus = buttons[axis * 2 + 1];
            bringIntoSight(plus);
            const wxPoint inPane = scrolled->ScreenToClient(plus->GetScreenPosition());
            EXPECT_GE(inPane.y, 0) << "group " << g << " axis " << axis;
            EXPECT_LE(inPane.y + plus->GetSize().y, scrolled->GetClientSize().y)
                << "group " << g << " axis " << axis;
            EXPECT_LE(inPane.x + plus->GetSize().x, scrolled->GetClientSize().x - bar)
                << "group " << g << " axis " << axis << ": cut off or under the scroll bar";
            const std::vector<float> before = transforms();
            hand.click(plus, wxPoint(plus->GetSize().x / 2, plus->GetSize().y / 2));
            EXPECT_TRUE(pumpUntil([&] { return transforms() != before; }, 3000))
                << "the plus button of group " << g << " axis " << axis << " moved nothing";
        }
    }
    shot("plus_clicked");

    // Escape in the view: the mode ends, the tab goes and its fields follow the selection.
    std::vector<wxTextCtrl*> fields = bvxtest::windowsBelow<wxTextCtrl>(groups[0]->GetPane());
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_TRUE(fields[0]->IsEnabled());
    m_frame->view()->SetFocus();
    hand.hover(m_frame->view(), wxPoint(20, 20));
    hand.key(WXK_ESCAPE);
    ASSERT_TRUE(pumpUntil([&] { return !checked(id); }, 3000)) << "Escape left the move mode on";
    EXPECT_TRUE(rt->selection.nodes.empty());
    EXPECT_TRUE(pumpUntil([&] { return outlookPage("Move Component") == nullptr; }, 3000))
        << "the Move Component tab stayed after Escape";
    for (wxTextCtrl* field : fields) {
        EXPECT_FALSE(field->IsEnabled()) << "a position field still takes values after Escape";
        EXPECT_EQ(field->GetValue(), "0.000") << "a stale position after Escape";
    }
    shot("escaped");
}

} // namespace
