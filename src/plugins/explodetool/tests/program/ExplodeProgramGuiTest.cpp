// The explode tool in the program with the installed tools, on the sample assembly (needs a
// display: Xvfb in CI): the Explode button of the Home category clicked with the mouse, the
// exploded model drawn, then the home view putting the parts back. Screenshots are kept as
// explodetool_program_*.png in the test folder.
#include "app/core/BvxsApp.h"
#include "app/core/BvxsDoc.h"
#include "app/core/GUIResourceManager.h"
#include "app/window/BvxsView.h"
#include "app/window/MainFrame.h"
#include "app/window/tests/gui/FrameTestSupport.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"

#include "cadkit/engine/Fixtures.h"
#include "data/SCInfo.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCView.h"
#include "renderer/manip/ViewState.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/Settings.h"
#include "uikit/CBOutlookTabCtrl.h"
#include "testsupport/gui/Clicks.h"
#include "testsupport/gui/Pointing.h"
#include "framework/HintCodes.h"
#include "framework/ui/Hint.h"
#include "uikit/BrimvexCategory.h"
#include "uikit/RibbonTools.h"

#include <gtest/gtest.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

using guitest::pumpFor;
using guitest::pumpUntil;

// Clicks the button id of bar with the mouse and lets the program settle for settleMs.
void clickButton(wxRibbonButtonBar* bar, int id, int settleMs)
{
    const wxRect rect = bar->GetItemRect(id);
    wxUIActionSimulator mouse;
    mouse.MouseMove(bar->ClientToScreen(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2)));
    pumpFor(150);
    mouse.MouseClick();
    pumpFor(settleMs);
}

// Clicks the ribbon button of element of the Home category's panel.
void clickElement(bvxview::CMainFrame* frame, const wxString& panel, int element)
{
    auto* home = dynamic_cast<bvxui::BrimvexCategory*>(frame->ribbon()->GetPage(size_t(1)));
    ASSERT_TRUE(home);
    frame->ribbon()->SetActivePage(size_t(1));
    pumpFor(200);
    wxRibbonButtonBar* bar = bvxui::PanelButtons(home->FindPanel(panel));
    ASSERT_TRUE(bar && bar->GetButtonCount() > size_t(element)) << panel;
    clickButton(bar, bar->GetItemId(bar->GetItem(size_t(element))), 200);
}

class ExplodeProgramGui : public guitest::ProgramTest
{
protected:
    wxImage shot(const char* name) { return ProgramTest::shot(std::string("explodetool_program_") + name, 400); }
    std::vector<bvxsg::Transform> transforms()
    {
        auto res = bvx::schema<bvxsg::SCSceneRes>(document());
        return res ? std::vector<bvxsg::Transform>(res->transforms.begin(), res->transforms.end())
                   : std::vector<bvxsg::Transform>();
    }
    // The Explode button among the Tools panel's buttons: the first command whose state follows
    // the model kind (disabled while the document is taken for a part).
    int explodeId(wxRibbonButtonBar* bar)
    {
        auto info = bvx::schema<bvxsg::SCInfo>(document());
        if (!info)
            return -1;
        const int kind1 = info->infoValue1, kind2 = info->infoValue2;
        auto enabled = [&](int id) {
            bool on = false, checked = false, hasText = false;
            std::wstring text;
            m_frame->resourceManager()->updateCommand(m_frame, unsigned(id), on, checked, text, hasText);
            return on;
        };
        int found = -1;
        for (size_t i = 0; i < bar->GetButtonCount(); ++i) {
            const int id = bar->GetItemId(bar->GetItem(i));
            if (!m_frame->resourceManager()->ownsCommand(unsigned(id)) || !enabled(id))
                continue;
            info->infoValue1 = info->infoValue2 = 0;
            // The move tool's button follows the same rule; it comes later in the panel.
            if (!enabled(id) && found < 0)
                found = id;
            info->infoValue1 = kind1;
            info->infoValue2 = kind2;
        }
        return found;
    }
    // Clicks the Explode button of the Home category's Tools panel with the mouse.
    void clickExplode()
    {
        auto* home = dynamic_cast<bvxui::BrimvexCategory*>(m_frame->ribbon()->GetPage(size_t(1)));
        ASSERT_TRUE(home);
        m_frame->ribbon()->SetActivePage(size_t(1));
        pumpFor(200);
        wxRibbonButtonBar* bar = bvxui::PanelButtons(home->FindPanel("Tools"));
        ASSERT_TRUE(bar);
        const int id = explodeId(bar);
        ASSERT_GE(id, 0) << "no Explode button in the Tools panel";
        clickButton(bar, id, 600);
    }
};


// The pixels whose colour differs by more than a little, per thousand.
int differingPerMille(const wxImage& a, const wxImage& b)
{
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize())
        return 1000;
    long differing = 0;
    const unsigned char* p = a.GetData();
    const unsigned char* q = b.GetData();
    const long pixels = long(a.GetWidth()) * a.GetHeight();
    for (long i = 0; i < pixels; ++i)
        for (int k = 0; k < 3; ++k)
            if (std::abs(int(p[3 * i + k]) - int(q[3 * i + k])) > 24) {
                ++differing;
                break;
            }
    return int(differing * 1000 / pixels);
}

bool same(const std::vector<bvxsg::Transform>& a, const std::vector<bvxsg::Transform>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t t = 0; t < a.size(); ++t)
        for (unsigned char i = 0; i < 16; ++i)
            if (a[t].matrix[i] != b[t].matrix[i] || a[t].isSet != b[t].isSet)
                return false;
    return true;
}

TEST_F(ExplodeProgramGui, TheSampleExplodesAndComesBack)
{
    start({std::string(BVX_BIN_DIR) + "/share/samples/sample-assembly.step"});
    ASSERT_TRUE(m_frame);
    ASSERT_TRUE(pumpUntil([this] { return !loading(); })) << statusText();
    ASSERT_EQ(*m_app->core().document().GetLoadState(), 2) << statusText();
    shot("open");
    const std::vector<bvxsg::Transform> loaded = transforms();

    ASSERT_NO_FATAL_FAILURE(clickExplode());
    EXPECT_FALSE(same(transforms(), loaded)) << "the parts did not move";
    shot("exploded");

    bvxui::Hint homeView(bvx::HINT_HOME_STATE, document());
    m_app->core().document().update(&homeView);
    pumpFor(800);
    EXPECT_TRUE(same(transforms(), loaded)) << "the parts are not back";
    shot("home");
}

// The Home button, plainly and after Explode: the camera lands on the whole model with the parts
// back in place, and the shadow is drawn.
TEST_F(ExplodeProgramGui, HomeAfterExplodeShowsTheWholeModelWithItsShadow)
{
    start({std::string(BVX_BIN_DIR) + "/share/samples/sample-assembly.step"});
    ASSERT_TRUE(m_frame);
    ASSERT_TRUE(pumpUntil([this] { return !loading(); })) << statusText();
    ASSERT_EQ(*m_app->core().document().GetLoadState(), 2) << statusText();
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(document());
    ASSERT_TRUE(renderer && renderer->camera);
    ASSERT_TRUE(renderer->settings);
    ASSERT_TRUE(renderer->settings->shadow) << "the shadow is switched off in the settings";
    const std::vector<bvxsg::Transform> loaded = transforms();
    auto state = [&] { return std::dynamic_pointer_cast<bvxgl::ViewState>(renderer->viewState); };
    auto landed = [&] {
        return pumpUntil([&] { return state() && state()->stepsLeft() < 0 && !state()->isPlaying(); }, 10000);
    };
    struct Sphere
    {
        bvxmath::Tuple<float, 3> centre;
        float radius = 0;
    };
    auto sphere = [&] {
        Sphere s;
        bvxgl::CameraHelper::getSphere(renderer->camera, s.centre, s.radius);
        return s;
    };

    // A plain Home: the shadow is there once the camera has landed.
    clickElement(m_frame, "View", 0);
    ASSERT_TRUE(state()) << "no view state";
    ASSERT_TRUE(landed()) << "the home animation did not end";
    const Sphere plain = sphere();
    const wxImage home = shot("home_plain");
    // The shadow is drawn: the picture changes when it is switched off.
    renderer->settings->shadow = false;
    const wxImage unshaded = shot("home_plain_unshaded");
    renderer->settings->shadow = true;
    EXPECT_GT(differingPerMille(home, unshaded), 5) << "no shadow after Home";

    ASSERT_NO_FATAL_FAILURE(clickExplode());
    ASSERT_FALSE(same(transforms(), loaded)) << "the parts did not move";
    shot("home_exploded");

    clickElement(m_frame, "View", 0);
    ASSERT_TRUE(landed()) << "the home animation did not end";
    EXPECT_TRUE(same(transforms(), loaded)) << "the parts are not back";
    const Sphere back = sphere();
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(back.centre[k], plain.centre[k], 1e-3f * plain.radius) << "the camera aims elsewhere, axis " << k;
    EXPECT_NEAR(back.radius, plain.radius, 1e-3f * plain.radius);
    const wxImage after = shot("home_after_explode");
    EXPECT_LT(differingPerMille(home, after), 5) << "Home after Explode shows another picture than a plain Home";
}

// A saved view checked in the Model Views pane: the camera turns to the view's direction and the
// view's annotations are shown, with the explode tool loaded as well.
TEST_F(ExplodeProgramGui, ASavedViewMadeCurrentKeepsItsCameraAndAnnotations)
{
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "viewed-box.step";
    ASSERT_EQ(bvxcad::engine::fixtures::writeViewedBox(file), "");
    start({file.string()});
    ASSERT_TRUE(m_frame);
    ASSERT_TRUE(pumpUntil([this] { return !loading(); })) << statusText();
    ASSERT_EQ(*m_app->core().document().GetLoadState(), 2) << statusText();
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(document());
    const auto view = bvx::schema<bvxsg::SCView>(document());
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(document());
    ASSERT_TRUE(renderer && renderer->camera && view && rt);
    pumpFor(300);

    auto* bar = m_frame->outlookBar();
    int tab = -1;
    for (size_t i = 0; i < bar->GetPageCount(); ++i)
        if (bar->GetPageText(i) == "Model Views")
            tab = int(i);
    ASSERT_GE(tab, 0) << "no Model Views tab";
    bar->SetSelection(size_t(tab));
    pumpFor(300);
    // The pane is the tree itself.
    auto* tree = dynamic_cast<wxTreeCtrl*>(bar->GetTabWindow(tab));
    ASSERT_TRUE(tree);
    tree->ExpandAll();
    pumpFor(200);
    wxTreeItemId item;
    std::vector<wxTreeItemId> pending{tree->GetRootItem()};
    while (!pending.empty() && !item.IsOk()) {
        const wxTreeItemId at = pending.back();
        pending.pop_back();
        if (tree->GetItemText(at) == "Front view")
            item = at;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(at, cookie); c.IsOk(); c = tree->GetNextChild(at, cookie))
            pending.push_back(c);
    }
    ASSERT_TRUE(item.IsOk()) << "no saved view in the pane";
    tree->EnsureVisible(item);
    pumpFor(100);
    const wxPoint onBox = bvxtest::stateImagePoint(tree, item);
    ASSERT_GE(onBox.x, 0) << "no check box on the view's row";
    wxUIActionSimulator mouse;
    mouse.MouseMove(tree->ClientToScreen(onBox));
    pumpFor(100);
    mouse.MouseDown();
    pumpFor(50);
    mouse.MouseUp();
    pumpFor(1500);
    shot("saved_view");
    const int key = view->viewValue2;
    ASSERT_GE(key, 0) << "the view did not become current";
    // The view's camera looks along -x with +z up: model x points away from the viewer, y to
    // the right, z up (column-major rotation).
    const bvxmath::Tuple<float, 16> front(0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1);
    const auto rotation = renderer->camera->modelRotation();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(rotation[i], front[i], 1e-3f) << "rotation element " << i;
    // The view's section is in force, its annotation shown.
    EXPECT_NE(std::find(rt->visibility.pmiVisible.begin(), rt->visibility.pmiVisible.end(), true),
              rt->visibility.pmiVisible.end())
        << "the view's annotations are hidden";
    const auto clipping = bvx::schema<bvxgl::SCClipping>(document());
    ASSERT_TRUE(clipping);
    EXPECT_TRUE(clipping->clippingOn);
    EXPECT_FALSE(clipping->planes.empty());
}

} // namespace
