// The touch tool in the shared test host: the load gate, the Touch category with its panels and
// the Touch button on the category in front, the commands as the ribbon runs them, the colour
// palette and the size menu; the note dialog placed again inside the view when it grows on the
// screen. Saves touch_host_category.png and touch_host_brush.png.
#include "../TouchTestDoc.h"

#include "NoteDialog.h"
#include "TouchMarkupTool.h"

#include "framework/HintCodes.h"
#include "framework/ui/CmdUI.h"
#include "plugins/guicommon/GuiResources.h"
#include "testsupport/gui/GuiPluginHost.h"
#include "uikit/BrimvexCategory.h"
#include "uikit/RibbonColorButton.h"
#include "uikit/RibbonTools.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/image.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>

#include <cstdlib>

using namespace bvxtouch;

namespace {

std::vector<wxString> panelNames(wxRibbonPage* page)
{
    std::vector<wxString> names;
    for (wxWindow* child : page->GetChildren())
        if (auto* panel = dynamic_cast<wxRibbonPanel*>(child))
            names.push_back(panel->GetLabel());
    return names;
}

} // namespace

TEST(TouchHostGui, LoadGate)
{
    if (!bvxtest::GuiPluginHost::hasDisplay())
        GTEST_SKIP() << "no display";
    bvxtest::GuiPluginHost host;
    setenv("BRIMVEX_TOUCH", "0", 1);
    EXPECT_NE(host.load("touchmarkuptool"), "") << "made without touch input";
    setenv("BRIMVEX_TOUCH", "1", 1);
    EXPECT_EQ(host.load("touchmarkuptool"), "");
    ASSERT_TRUE(host.plugin());
    EXPECT_EQ(host.plugin()->getName(), L"Touch");
}

TEST(TouchHostGui, CategoryButtonAndCommands)
{
    if (!bvxtest::GuiPluginHost::hasDisplay())
        GTEST_SKIP() << "no display";
    setenv("BRIMVEX_TOUCH", "1", 1);
    bvxtest::GuiPluginHost host;
    ASSERT_EQ(host.load("touchmarkuptool"), "");
    touchtest::Doc d = touchtest::makeDoc();
    d.doc->setSchema(SID_TOUCH_MARKUP, nullptr);
    host.app->document = d.doc;
    host.hint(bvx::HINT_DOCUMENT_DISPLAYED);
    host.addToRibbon();
    host.frame()->SetSize(1500, 700);
    bvxtest::GuiPluginHost::pump();

    wxRibbonBar* bar = host.ribbon();
    const int touch = bvxui::FindCategoryIndex(bar, "touch");
    ASSERT_GE(touch, 0) << "no Touch category";
    EXPECT_EQ(panelNames(bar->GetPage(size_t(touch))),
              (std::vector<wxString>{"Free hand markup", "Text markup", "Operation", "Standard views"}));
    // Home (in front, three panels) gets its Touch panel first.
    wxRibbonPage* home = bar->GetPage(1);
    ASSERT_EQ(panelNames(home).size(), 4u);
    EXPECT_EQ(panelNames(home)[0], "Touch");
    EXPECT_EQ(bvxui::ElementId(home, 0, 0), host.resources->globalId(CMD_TOUCH));

    // Touch: on, and the Touch category comes to the front.
    host.command(CMD_TOUCH);
    bvxtest::GuiPluginHost::pump();
    EXPECT_EQ(bar->GetActivePage(), touch);
    EXPECT_TRUE(host.state(CMD_TOUCH).checked);
    host.updateRibbon();
    bvxtest::GuiPluginHost::pump();
    EXPECT_TRUE(host.screenshot("touch_host_category.png"));

    // Color in front: brush mode (checked), Note: note mode.
    host.command(CMD_COLOR);
    EXPECT_TRUE(host.state(CMD_COLOR).checked);
    host.command(CMD_NOTE);
    EXPECT_TRUE(host.state(CMD_NOTE).checked);
    EXPECT_FALSE(host.state(CMD_COLOR).checked);
    // Exit Touch: back to Home, touch mode off.
    host.command(CMD_EXIT_TOUCH);
    bvxtest::GuiPluginHost::pump();
    EXPECT_EQ(bar->GetActivePage(), 1);
    EXPECT_FALSE(host.state(CMD_TOUCH).checked);
    // Touch twice: on (Touch in front), then off (the categories stay).
    host.command(CMD_TOUCH);
    host.command(CMD_TOUCH);
    EXPECT_EQ(bar->GetActivePage(), touch);
    EXPECT_FALSE(host.state(CMD_TOUCH).checked);
    // A load runs: every command refused and greyed.
    host.busy = true;
    host.command(CMD_TOUCH);
    EXPECT_FALSE(host.state(CMD_TOUCH).checked);
    EXPECT_FALSE(host.state(CMD_SAVE_IMAGE).enabled);
}

// The tool made in the test's own process, so the test reads its markup table.
TEST(TouchHostGui, PaletteAndSizeMenu)
{
    if (!bvxtest::GuiPluginHost::hasDisplay())
        GTEST_SKIP() << "no display";
    bvxguitools::setPictureRoot(BVX_BIN_DIR);
    bvxtest::GuiPluginHost host;
    host.adopt(std::make_unique<TouchMarkupTool>());
    touchtest::Doc d = touchtest::makeDoc();
    host.app->document = d.doc;
    host.hint(bvx::HINT_DOCUMENT_DISPLAYED);
    host.addToRibbon();
    host.frame()->SetSize(1500, 700);
    host.command(CMD_TOUCH);
    bvxtest::GuiPluginHost::pump();

    wxRibbonPage* page = host.ribbon()->GetPage(size_t(host.ribbon()->GetActivePage()));
    const bvxui::ElementRef color = bvxui::FindElement(page, "free hand markup", "COLOR");
    ASSERT_TRUE(color.bar) << "no Color button";
    const auto choices = bvxui::ColorButtonChoices(color.bar, color.id);
    ASSERT_EQ(choices.size(), 4u);
    EXPECT_EQ(choices[1].name, "Blue");
    // Choosing Blue takes it as the brush and brush mode (the pick runs the Color command).
    ASSERT_TRUE(bvxui::PickColor(color.bar, color.id, 1));
    bvxtest::GuiPluginHost::pump();
    EXPECT_EQ(d.markup->mode, MODE_BRUSH);
    EXPECT_FLOAT_EQ(d.markup->color[0], 0.0f);
    EXPECT_FLOAT_EQ(d.markup->color[2], 1.0f);

    // The Size menu: 2 pt gives width 3 and its picture on the Size button.
    const bvxui::ElementRef size = bvxui::FindElement(page, "Free hand markup", "Size");
    ASSERT_TRUE(size.bar);
    EXPECT_EQ(bvxui::SubItemIds(size.bar, size.id),
              (std::vector<int>{host.resources->globalId(CMD_SIZE_2), host.resources->globalId(CMD_SIZE_4),
                                host.resources->globalId(CMD_SIZE_6)}));
    const wxImage before = bvxtest::buttonImage(size.bar, size.id);
    host.command(CMD_SIZE_2);
    bvxtest::GuiPluginHost::pump();
    EXPECT_FLOAT_EQ(d.markup->lineWidth, 3.0f);
    EXPECT_FALSE(bvxtest::sameImage(before, bvxtest::buttonImage(size.bar, size.id)));
    // A new document's attaching hint shows the 4 pt picture again.
    host.hint(bvx::HINT_DOCUMENT_DISPLAYED);
    bvxtest::GuiPluginHost::pump();
    EXPECT_TRUE(bvxtest::sameImage(before, bvxtest::buttonImage(size.bar, size.id)));
    host.updateRibbon();
    EXPECT_TRUE(host.screenshot("touch_host_brush.png"));
}

// The window manager adds its frame only once the dialog is on the screen, making it larger
// than when it was placed: it moves back inside the view then.
TEST(TouchHostGui, NoteDialogGrownOnTheScreenMovesBackInsideTheView)
{
    if (!bvxtest::GuiPluginHost::hasDisplay())
        GTEST_SKIP() << "no display";
    bvxtest::GuiPluginHost host;
    wxWindow* area = host.viewArea();
    ASSERT_TRUE(area);
    host.pump();
    const wxRect view(area->ClientToScreen(wxPoint(0, 0)), area->GetClientSize());
    ASSERT_GT(view.height, 300);
    const wxPoint tap = view.GetBottomRight() - wxPoint(20, 20);
    TouchMarkupDialog dialog(host.frame(), tap, view, "Note(0)");
    dialog.Show();
    host.pump(60);
    EXPECT_TRUE(view.Contains(dialog.GetScreenRect()));
    // A title bar and borders as a window manager adds them.
    dialog.SetSize(dialog.GetSize() + wxSize(8, 40));
    bool inside = false;
    for (int i = 0; i < 50 && !inside; ++i) {
        host.pump();
        inside = view.Contains(dialog.GetScreenRect());
    }
    const wxRect r = dialog.GetScreenRect();
    EXPECT_TRUE(inside) << "dialog " << r.x << ", " << r.y << " " << r.width << " x " << r.height << " outside the view "
                        << view.x << ", " << view.y << " " << view.width << " x " << view.height;
    dialog.Hide();
}
