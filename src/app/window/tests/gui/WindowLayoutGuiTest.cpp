// The program's window on the screen: its first size on the screen it opens on (run on a
// 1600x1000 and a 1366x768 screen), the outlook bar that shows every tab, and the view drawn
// anew when something that covered it goes.
#include "app/window/BvxsView.h"
#include "app/window/CommandIds.h"
#include "app/window/FrameGeometry.h"
#include "app/window/MainFrame.h"
#include "app/window/StatusBar.h"

#include "FrameTestSupport.h"
#include "testsupport/gui/Clicks.h"
#include "testsupport/gui/Hand.h"
#include "testsupport/gui/Pixels.h"
#include "uikit/BrimvexCategory.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/panel.h>

#include <cstdlib>
#include <string>

namespace {

const std::string kSample = std::string(BVX_BIN_DIR) + "/share/samples/sample-assembly.step";

using guitest::pumpFor;
using guitest::pumpUntil;

class WindowLayoutGuiTest : public guitest::ProgramTest
{
protected:
    wxRect workArea() const { return wxDisplay(0u).GetClientArea(); }
};

TEST_F(WindowLayoutGuiTest, TheFirstWindowFitsTheScreenWithItsStatusBar)
{
    bvxview::writeFrameLayout({});
    start({});
    ASSERT_TRUE(m_frame);
    const wxRect work = workArea();
    EXPECT_TRUE(work.Contains(m_firstRect)) << "window " << m_firstRect.x << "," << m_firstRect.y << " "
                                            << m_firstRect.width << "x" << m_firstRect.height << " on a screen of "
                                            << work.width << "x" << work.height;
}

TEST_F(WindowLayoutGuiTest, AKeptSizeIsClampedToTheScreenAndTheOutlookBarKeepsItsWidth)
{
    bvxview::writeFrameLayout({4000, 3000, 380});
    start({});
    ASSERT_TRUE(m_frame);
    EXPECT_TRUE(workArea().Contains(m_firstRect));
    pumpFor(300);
    EXPECT_NEAR(m_frame->outlookBar()->GetSize().x, 380, 12);
    bvxview::writeFrameLayout({});
}

TEST_F(WindowLayoutGuiTest, TheOutlookBarShowsEveryTabAtItsFirstWidth)
{
    bvxview::writeFrameLayout({});
    start({});
    ASSERT_TRUE(m_frame);
    pumpFor(300);
    bvxview::OutlookBar* bar = m_frame->outlookBar();
    ASSERT_GE(bar->GetPageCount(), 4u) << "the program's plug-ins add their panes";
    shot("app_gui_outlook_first_width");
    wxAuiTabCtrl* tabs = nullptr;
    int index = 0;
    ASSERT_TRUE(bar->FindTab(bar->GetPage(0), &tabs, &index));
    wxClientDC dc(tabs);
    for (std::size_t i = 0; i < bar->GetPageCount(); ++i) {
        EXPECT_TRUE(tabs->IsTabVisible(static_cast<int>(i), static_cast<int>(tabs->GetTabOffset()), &dc, tabs))
            << "tab " << i << " \"" << bar->GetPageText(i) << "\" lies beyond the bar's edge: "
            << tabs->GetPage(i).rect.x << "+" << tabs->GetPage(i).rect.width << " in " << tabs->GetClientSize().x;
        EXPECT_EQ(bar->GetPageToolTip(i), bar->GetPageText(i));
    }
    // The active tab shows its whole label: the tab is as wide as the label needs.
    for (std::size_t i = 0; i < bar->GetPageCount(); ++i) {
        bar->SetSelection(i);
        pumpFor(50);
        const wxRect last = tabs->GetPage(tabs->GetPageCount() - 1).rect;
        EXPECT_LE(last.GetRight(), tabs->GetClientSize().x) << bar->GetPageText(i);
    }
}

// What the screen shows of the window's view (not what the view last drew).
wxImage onScreen(bvxview::BvxsView& view)
{
    const wxRect r = view.GetScreenRect();
    wxBitmap shot(r.width, r.height, 24);
    {
        wxScreenDC screen;
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, r.width, r.height, &screen, r.x, r.y);
    }
    return shot.ConvertToImage();
}

// What the view's back buffer holds at its centre, read without drawing.
wxColour centrePixel(bvxview::BvxsView& view)
{
    view.activateContext();
    glFinish();
    const wxSize size = view.GetClientSize() * view.GetContentScaleFactor();
    unsigned char rgb[3] = {0, 0, 0};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(size.x / 2, size.y / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    return wxColour(rgb[0], rgb[1], rgb[2]);
}

TEST_F(WindowLayoutGuiTest, AViewThatWasCoveredIsDrawnAgainWhenUncovered)
{
    startOn(kSample);
    ASSERT_TRUE(m_frame);
    bvxview::BvxsView& view = *m_frame->view();
    shot("app_gui_uncovered_before");
    const wxColour drawn = centrePixel(view);
    ASSERT_NE(drawn, wxColour(255, 0, 255));
    // What a dialog over the view leaves in the window's buffer.
    view.activateContext();
    glClearColor(1.f, 0.f, 1.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    ASSERT_EQ(centrePixel(view), wxColour(255, 0, 255));
    // The dialog goes: the window gets a paint and draws the model again.
    view.Refresh(false);
    view.Update();
    pumpFor(200);
    EXPECT_EQ(centrePixel(view), drawn);
}

// The options sheet opened over the view: while it is up, every part of the view it leaves
// free still shows the model, and once it has gone the screen shows the model as before.
TEST_F(WindowLayoutGuiTest, ADialogOverTheViewLeavesTheModelAroundIt)
{
    startOn(kSample);
    ASSERT_TRUE(m_frame);
    bvxview::BvxsView& view = *m_frame->view();
    m_frame->Raise();
    pumpFor(500);
    const wxImage before = onScreen(view);
    const long area = long(before.GetWidth()) * before.GetHeight();
    // The options sheet, modal over the view: the view around it keeps the model.
    wxImage behind;
    wxRect sheet;
    bvxtest::WhenDialogShown driver(
        [] {
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsShown() && d->IsModal())
                    return d;
            return static_cast<wxDialog*>(nullptr);
        },
        [&](wxDialog* dialog) {
            pumpFor(800);
            behind = onScreen(view);
            sheet = dialog->GetScreenRect();
            dialog->EndModal(wxID_CANCEL);
        });
    wxCommandEvent options(wxEVT_MENU, bvxview::kCmdOptions);
    m_frame->GetEventHandler()->ProcessEvent(options);
    ASSERT_TRUE(pumpUntil([&] { return driver.done; }, 10000)) << "no options sheet";
    ASSERT_TRUE(behind.IsOk());
    // The pixels of the view outside the sheet (and a margin for its shadow) are the model's.
    const wxRect viewRect = view.GetScreenRect();
    long differing = 0, compared = 0;
    for (int y = 0; y < behind.GetHeight(); y += 3)
        for (int x = 0; x < behind.GetWidth(); x += 3) {
            if (wxRect(sheet).Inflate(12).Contains(viewRect.x + x, viewRect.y + y))
                continue;
            ++compared;
            differing += std::abs(behind.GetRed(x, y) - before.GetRed(x, y)) +
                    std::abs(behind.GetGreen(x, y) - before.GetGreen(x, y)) +
                    std::abs(behind.GetBlue(x, y) - before.GetBlue(x, y)) >
                48;
        }
    EXPECT_LT(differing, compared / 200 + 1) << "the view beside the sheet lost the model";
    pumpFor(500);
    EXPECT_LT(bvxtest::differingPixels(before, onScreen(view)), area / 500) << "the sheet left a mark";
}

// A folded panel of the ribbon opened with a click over the view and Escape pressed: the
// pop-up goes, as a drop-down menu goes, and the view shows the model where it was.
TEST_F(WindowLayoutGuiTest, EscapeClosesAFoldedPanelsPopUp)
{
    startOn(kSample);
    ASSERT_TRUE(m_frame);
    // Narrow enough that Home's panels fold.
    m_frame->SetSize(0, 0, 900, 650);
    pumpFor(500);
    m_frame->Raise();
    m_frame->ribbon()->SetActivePage(size_t(1));
    pumpFor(300);
    auto* home = dynamic_cast<bvxui::BrimvexCategory*>(m_frame->ribbon()->GetPage(1));
    ASSERT_TRUE(home);
    wxRibbonPanel* folded = nullptr;
    for (int i = 0; i < home->GetPanelCount() && !folded; ++i)
        if (home->GetPanel(i)->IsMinimised())
            folded = home->GetPanel(i);
    ASSERT_TRUE(folded) << "no panel folded at 900 pixels";
    bvxview::BvxsView& view = *m_frame->view();
    const wxImage before = onScreen(view);
    bvxtest::Hand hand;
    hand.click(folded, wxPoint(folded->GetSize().x / 2, folded->GetSize().y / 2), wxMOUSE_BTN_LEFT, 300);
    ASSERT_TRUE(pumpUntil([&] { return folded->GetExpandedPanel() != nullptr; }, 5000))
        << "the folded panel " << folded->GetLabel() << " did not open";
    pumpFor(300);
    hand.key(WXK_ESCAPE);
    EXPECT_TRUE(pumpUntil([&] { return folded->GetExpandedPanel() == nullptr; }, 3000))
        << "Escape left the pop-up of " << folded->GetLabel() << " open";
    pumpFor(500);
    shot("app_gui_popup_escaped");
    EXPECT_LT(bvxtest::differingPixels(before, onScreen(view)),
              long(before.GetWidth()) * before.GetHeight() / 500)
        << "the pop-up is still painted on the view";
}

} // namespace
