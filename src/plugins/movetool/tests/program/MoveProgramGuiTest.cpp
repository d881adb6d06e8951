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
#include "testsupport/gui/Pointing.h"
#include "triadtools/TriadUtility.h"
#include "uikit/BrimvexCategory.h"
#include "uikit/RibbonTools.h"

#include <gtest/gtest.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>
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
};

TEST_F(MoveProgramGui, APartIsDraggedWithTheTriadAndComesHome)
{
    start({std::string(BVX_BIN_DIR) + "/share/samples/sample-assembly.step"});
    ASSERT_TRUE(m_frame);
    ASSERT_TRUE(pumpUntil([this] { return !loading(); })) << statusText();
    ASSERT_EQ(*m_app->core().document().GetLoadState(), 2) << statusText();
    shot("open");

    auto* home = wxDynamicCast(m_frame->ribbon()->GetPage(size_t(1)), bvxui::BrimvexCategory);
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
    int part = -1;
    Vec3 centre;
    for (int n = 0; n < topo->nodes.size() && part < 0; ++n) {
        const bool leaf = n >= topo->nodeTree.size() || topo->nodeTree.getValue(n).empty();
        if (leaf && bvxglutils::TriadUtility::getTriadLocation(document(), n, centre))
            part = n;
    }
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

} // namespace
