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

#include "data/SCInfo.h"
#include "data/SCSceneRes.h"
#include "framework/HintCodes.h"
#include "framework/ui/Hint.h"
#include "uikit/BrimvexCategory.h"
#include "uikit/RibbonTools.h"

#include <gtest/gtest.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>
#include <wx/uiaction.h>

namespace {

using guitest::pumpFor;
using guitest::pumpUntil;

class ExplodeProgramGui : public guitest::ProgramTest
{
protected:
    void shot(const char* name) { ProgramTest::shot(std::string("explodetool_program_") + name, 400); }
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
};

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

    auto* home = wxDynamicCast(m_frame->ribbon()->GetPage(size_t(1)), bvxui::BrimvexCategory);
    ASSERT_TRUE(home);
    m_frame->ribbon()->SetActivePage(size_t(1));
    pumpFor(200);
    wxRibbonButtonBar* bar = bvxui::PanelButtons(home->FindPanel("Tools"));
    ASSERT_TRUE(bar);
    const int id = explodeId(bar);
    ASSERT_GE(id, 0) << "no Explode button in the Tools panel";
    const wxRect rect = bar->GetItemRect(id);
    wxUIActionSimulator mouse;
    mouse.MouseMove(bar->ClientToScreen(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2)));
    pumpFor(150);
    mouse.MouseClick();
    pumpFor(600);
    EXPECT_FALSE(same(transforms(), loaded)) << "the parts did not move";
    shot("exploded");

    bvxui::Hint homeView(bvx::HINT_HOME_STATE, document());
    m_app->core().document().update(&homeView);
    pumpFor(800);
    EXPECT_TRUE(same(transforms(), loaded)) << "the parts are not back";
    shot("home");
}

} // namespace
