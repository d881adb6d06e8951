// The move tool as the program loads it, in the GUI plug-in test host, on the sample assembly:
// its tab appears with the move mode and goes with it, and the translate group's buttons and
// edit, driven with the mouse and the keyboard, move the selected part. Screenshots are kept as
// movetool_gui_*.png in the test folder.
#include "plugins/analysistool/tests/gui/SampleAssembly.h"
#include "plugins/movetool/tests/TestFrame.h"

#include "data/SCSceneRT.h"
#include "framework/HintCodes.h"
#include "framework/IFrame.h"
#include "framework/ui/Hint.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/Triad.h"
#include "testsupport/gui/GuiPluginHost.h"
#include "triadtools/TriadUtility.h"
#include "uikit/CBOutlookTabCtrl.h"

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/collpane.h>
#include <wx/frame.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <memory>
#include <string>

#include <vector>

namespace {

typedef bvxmath::Tuple<float, 3> Vec3;

using movetest::Frame;

template <class T> void collect(wxWindow* w, std::vector<T*>& out)
{
    for (wxWindow* child : w->GetChildren()) {
        if (auto* t = dynamic_cast<T*>(child))
            out.push_back(t);
        collect(child, out);
    }
}

void clickOn(wxWindow* w)
{
    wxUIActionSimulator input;
    input.MouseMove(w->GetScreenPosition() + wxPoint(w->GetSize().x / 2, w->GetSize().y / 2));
    bvxtest::GuiPluginHost::pump(10);
    input.MouseClick();
    bvxtest::GuiPluginHost::pump(30);
}

// The plug-in in the host with the sample shown and a leaf part selected, as the view's
// selection tool leaves it; the move mode still off.
class MoveToolGui : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!bvxtest::GuiPluginHost::hasDisplay())
            GTEST_SKIP() << "no display";
        hostPtr = std::make_unique<bvxtest::GuiPluginHost>();
        bvxtest::GuiPluginHost& host = *hostPtr;
        ASSERT_EQ(host.load("movetool"), "");
        ASSERT_EQ(sample.open(*host.app), "");
        sample.document->setSchema(bvxsg::SID_TRIAD, std::make_shared<bvxgl::SCTriad>());
        sample.document->setSchema(bvxsg::SID_CLIPPING, std::make_shared<bvxgl::SCClipping>());
        host.addToRibbon();
        host.addToOutlookBar();
        pages = host.outlookBar()->GetPageCount();
        frame->document = sample.document;
        frame->updater = host.app->updater;
        bvxui::Hint displayed(bvx::HINT_DOCUMENT_DISPLAYED, std::static_pointer_cast<bvx::IFrame>(frame));
        host.app->updater->update(&displayed);
        for (int n = 0; n < sample.topo->nodes.size() && part < 0; ++n)
            if ((n >= sample.topo->nodeTree.size() || sample.topo->nodeTree.getValue(n).empty()) &&
                bvxglutils::TriadUtility::getTriadLocation(sample.document, n, start))
                part = n;
        ASSERT_GE(part, 0);
        sample.runtime->selection.nodes.insert(part);
    }

    std::unique_ptr<bvxtest::GuiPluginHost> hostPtr;
    sampletest::SampleAssembly sample;
    std::shared_ptr<Frame> frame = std::make_shared<Frame>();
    size_t pages = 0;  // the outlook bar's tabs before the display
    int part = -1;
    Vec3 start;
};

TEST_F(MoveToolGui, TheTabFollowsTheModeAndTheTranslateGroupMovesThePart)
{
    bvxtest::GuiPluginHost& host = *hostPtr;
    EXPECT_EQ(host.outlookBar()->GetPageCount(), pages) << "the tab shows before the mode is on";
    // While a load or a save runs the host refuses the command.
    host.busy = true;
    EXPECT_FALSE(host.state(122).enabled);
    host.command(122);
    EXPECT_FALSE(host.state(122).checked);
    host.busy = false;
    EXPECT_TRUE(host.state(122).enabled);
    host.command(122);
    EXPECT_TRUE(host.state(122).checked);
    EXPECT_EQ(sample.analytics->eventValue(L"move"), L"1");
    ASSERT_EQ(host.outlookBar()->GetPageCount(), pages + 1);
    host.frame()->SetSize(1100, 800);
    host.pump(40);
    host.screenshot("movetool_gui_pane.png");

    std::vector<wxCollapsiblePane*> groups;
    collect(host.outlookBar(), groups);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_FALSE(groups[0]->IsCollapsed());
    EXPECT_TRUE(groups[1]->IsCollapsed());
    groups[1]->Collapse(false);
    groups[1]->GetParent()->Layout();
    host.pump(30);
    std::vector<wxBitmapButton*> buttons;
    std::vector<wxTextCtrl*> edits;
    collect(groups[1]->GetPane(), buttons);
    collect(groups[1]->GetPane(), edits);
    ASSERT_EQ(buttons.size(), 6u);
    ASSERT_EQ(edits.size(), 3u);
    // Plus x: 5.0 in the model's unit.
    clickOn(buttons[1]);
    Vec3 at;
    ASSERT_TRUE(bvxglutils::TriadUtility::getTriadLocation(sample.document, part, at));
    const float step = at[0] - start[0];
    EXPECT_GT(step, 0.0f) << "the plus button moved nothing";
    EXPECT_NEAR(at[1], start[1], 1e-6f);
    host.screenshot("movetool_gui_translated.png");

    // Typing: a letter is refused, digits are taken; minus x by the new amount.
    clickOn(edits[0]);
    edits[0]->SetSelection(-1, -1);
    wxUIActionSimulator keys;
    keys.Text("1a0");
    host.pump(30);
    EXPECT_EQ(edits[0]->GetValue(), "10");
    clickOn(buttons[0]);
    ASSERT_TRUE(bvxglutils::TriadUtility::getTriadLocation(sample.document, part, at));
    EXPECT_NEAR(at[0] - start[0], step - 2.0f * step, 1e-5f);
    host.screenshot("movetool_gui_typed.png");

    host.command(122);
    EXPECT_FALSE(host.state(122).checked);
    EXPECT_EQ(host.outlookBar()->GetPageCount(), pages);
    EXPECT_EQ(sample.analytics->eventValue(L"move"), L"1");
}

// Every row of Rotate Component can be reached and typed in, at a short and a tall pane: each
// dialog is as tall as its rows, and a pane shorter than its open groups scrolls.
TEST_F(MoveToolGui, EveryRotateRowIsShownAndTakesText)
{
    bvxtest::GuiPluginHost& host = *hostPtr;
    host.command(122);
    ASSERT_TRUE(host.state(122).checked);

    std::vector<wxCollapsiblePane*> groups;
    collect(host.outlookBar(), groups);
    ASSERT_EQ(groups.size(), 3u);
    for (wxCollapsiblePane* g : groups)
        g->Collapse(false);
    for (const int height : {520, 900}) {
        host.frame()->SetSize(1100, height);
        host.pump(40);
        groups[2]->GetParent()->Layout();
        host.pump(20);
        wxWindow* rotate = groups[2]->GetPane()->GetChildren().front();
        std::vector<wxTextCtrl*> edits;
        collect(rotate, edits);
        ASSERT_EQ(edits.size(), 3u);
        for (size_t a = 0; a < 3; ++a) {
            const wxRect r = edits[a]->GetRect();
            EXPECT_LE(r.GetBottom(), rotate->GetClientSize().y) << "row " << a << " cut off at " << height;
            EXPECT_LE(rotate->GetRect().GetBottom(), groups[2]->GetPane()->GetClientSize().y) << height;
        }
        // The Z row: brought into the pane's view, clicked and typed into.
        wxTextCtrl* z = edits[2];
        auto* scrolled = dynamic_cast<wxScrolled<wxPanel>*>(groups[2]->GetParent());
        if (scrolled) {
            const wxPoint inPane = scrolled->ScreenToClient(z->GetScreenPosition());
            if (inPane.y + z->GetSize().y > scrolled->GetClientSize().y || inPane.y < 0) {
                int ux = 0, uy = 0;
                scrolled->GetScrollPixelsPerUnit(&ux, &uy);
                int vx = 0, vy = 0;
                scrolled->GetViewStart(&vx, &vy);
                scrolled->Scroll(-1, vy + (inPane.y - scrolled->GetClientSize().y / 2) / std::max(uy, 1));
                host.pump(20);
            }
        }
        const wxRect visible(groups[2]->GetParent()->GetScreenPosition(), groups[2]->GetParent()->GetClientSize());
        const wxRect zOnScreen(z->GetScreenPosition(), z->GetSize());
        EXPECT_TRUE(visible.Contains(zOnScreen)) << "the Z row cannot be reached at " << height;
        host.screenshot("movetool_gui_rotate_" + std::to_string(height) + ".png");
        clickOn(z);
        z->SetSelection(-1, -1);
        wxUIActionSimulator keys;
        keys.Text("15");
        host.pump(30);
        EXPECT_EQ(z->GetValue(), "15") << height;
    }
}

// Every row's buttons (minus, arrows, plus) lie inside the pane and clear of its vertical
// scroll bar, with all groups open at both window heights: none is cut off or covered.
TEST_F(MoveToolGui, EveryRowsButtonsLieInsideThePaneClearOfItsScrollBar)
{
    bvxtest::GuiPluginHost& host = *hostPtr;
    host.command(122);
    std::vector<wxCollapsiblePane*> groups;
    collect(host.outlookBar(), groups);
    ASSERT_EQ(groups.size(), 3u);
    for (wxCollapsiblePane* g : groups)
        g->Collapse(false);
    auto* scrolled = dynamic_cast<wxScrolled<wxPanel>*>(groups[2]->GetParent());
    ASSERT_TRUE(scrolled);
    for (const int height : {520, 900}) {
        host.frame()->SetSize(1100, height);
        host.pump(40);
        scrolled->Layout();
        host.pump(20);
        // The scroll bar takes the pane's right edge whether it overlays the content or not.
        const int bar = std::max(0, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, scrolled));
        const int right = scrolled->GetScreenPosition().x + scrolled->GetClientSize().x -
            (scrolled->GetClientSize().x == scrolled->GetSize().x ? bar : 0);
        std::vector<wxAnyButton*> buttons;
        std::vector<wxSpinButton*> arrows;
        collect(scrolled, buttons);
        collect(scrolled, arrows);
        EXPECT_GE(buttons.size(), 12u);
        EXPECT_EQ(arrows.size(), 9u);
        std::vector<wxWindow*> all(buttons.begin(), buttons.end());
        all.insert(all.end(), arrows.begin(), arrows.end());
        for (wxWindow* b : all) {
            if (b->IsShownOnScreen()) {
                EXPECT_LE(b->GetScreenPosition().x + b->GetSize().x, right)
                    << b->GetLabel() << " cut off at " << height << " (pane " << scrolled->GetSize().x << ")";
            }
        }
        host.screenshot("movetool_gui_buttons_" + std::to_string(height) + ".png");
    }
}

} // namespace
