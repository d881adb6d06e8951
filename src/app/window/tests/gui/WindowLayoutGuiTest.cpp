// The program's window on the screen: its first size on the screen it opens on (run on a
// 1600x1000 and a 1366x768 screen), the outlook bar that shows every tab, and the view drawn
// anew when something that covered it goes.
#include "app/window/BvxsView.h"
#include "app/window/FrameGeometry.h"
#include "app/window/MainFrame.h"
#include "app/window/StatusBar.h"

#include "FrameTestSupport.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/dcclient.h>
#include <wx/display.h>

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

} // namespace
