// The share plug-ins on a ribbon like the program's: the mobile items under the program's Save
// Copy As and Email buttons, the slides' Office panel; screenshots of the ribbon.
#include "testsupport/gui/GuiPluginHost.h"

#include "uikit/BrimvexCategory.h"
#include "uikit/RibbonTools.h"

#include <gtest/gtest.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>

TEST(ShareToolsGui, MobileItemsUnderSaveAndEmail)
{
    if (!bvxtest::GuiPluginHost::hasDisplay())
        GTEST_SKIP() << "no display";
    bvxtest::GuiPluginHost host;
    // The program's Save Copy As and Email buttons on the active category's File panel.
    bvxui::BrimvexCategory* home = host.category(1);
    ASSERT_NE(home, nullptr);
    wxRibbonPanel* filePanel = home->FindPanel("File");
    ASSERT_NE(filePanel, nullptr);
    wxRibbonButtonBar* row = bvxui::PanelButtons(filePanel);
    const wxBitmap icon(32, 32);
    row->AddHybridButton(57611, "Save Copy As", icon);
    row->AddHybridButton(317, "Email", icon);
    row->Realize();

    ASSERT_EQ(host.load("mobilesharetool"), "");
    host.addToRibbon();
    const int save = host.resources->globalId(32771);
    const int mail = host.resources->globalId(40002);
    EXPECT_EQ(bvxui::SubItemIds(row, 57611), (std::vector<int>{save}));
    EXPECT_EQ(bvxui::SubItemIds(row, 317), (std::vector<int>{mail}));
    host.pump();
    host.screenshot("sharetools_mobile_items.png");
}

TEST(ShareToolsGui, TheOfficePanel)
{
    if (!bvxtest::GuiPluginHost::hasDisplay())
        GTEST_SKIP() << "no display";
    bvxtest::GuiPluginHost slides;
    ASSERT_EQ(slides.load("slidesharetool"), "");
    slides.addToRibbon();
    slides.updateRibbon();
    wxRibbonPanel* office = slides.category(1)->FindPanel("Office");
    ASSERT_NE(office, nullptr);
    wxRibbonButtonBar* officeRow = bvxui::PanelButtons(office);
    const int exportId = slides.resources->globalId(32771);
    EXPECT_NE(officeRow->GetItemById(exportId), nullptr);
    EXPECT_EQ(bvxui::SubItemIds(officeRow, exportId), (std::vector<int>{slides.resources->globalId(40002)}));
    slides.pump();
    slides.screenshot("sharetools_office_panel.png");
}
