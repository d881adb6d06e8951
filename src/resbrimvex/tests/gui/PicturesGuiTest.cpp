// The module's pictures as the main frame shows them: ribbon strips cut by the category image
// lists, the outlook bar's tab icons and the tree icons. Saves a screenshot to look at.
#include "resbrimvex/Pictures.h"

#include "uikit/BrimvexCategory.h"
#include "uikit/CBOutlookTabCtrl.h"
#include "uikit/IconStrip.h"

#include "testsupport/WxTest.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/aui/framemanager.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/treectrl.h>

#include <cstdlib>
#include <string>

using bvxui::IconStrip;

namespace {

wxString picture(int id)
{
    return wxString::FromUTF8(std::string(BVX_BIN_DIR) + "/" + bvxres::kPictureFolder +
                              std::to_string(id) + ".png");
}

using bvxtest::pumpToolkit;

} // namespace

TEST(Pictures, RibbonAndOutlookBarOnScreen)
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "no display (run under xvfb-run)";
    bvxtest::failOnToolkitAsserts();
    static char arg0[] = "test_resbrimvex_gui";
    static char* argv[] = {arg0, nullptr};
    int argc = 1;
    wxApp::SetInstance(new wxApp);
    ASSERT_TRUE(wxEntryStart(argc, argv));
    ASSERT_TRUE(wxTheApp->CallOnInit());
    bvxui::ensurePngHandler();
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Brimvex", wxDefaultPosition, wxSize(1000, 520));
        wxAuiManager manager(frame);
        auto* bar = new wxRibbonBar(frame, wxID_ANY);

        // File category: 13 icons each size; its exit button's image 15 lies outside the strip.
        IconStrip fileSmall, fileLarge, homeSmall, homeLarge, settings;
        ASSERT_TRUE(fileSmall.load(picture(bvxres::kFileImagesSmall), 16, IconStrip::kNoTransparent));
        ASSERT_TRUE(fileLarge.load(picture(bvxres::kFileImagesLarge), 32, IconStrip::kNoTransparent));
        EXPECT_EQ(fileSmall.count(), 13);
        EXPECT_EQ(fileLarge.count(), 13);
        auto* file = new bvxui::BrimvexCategory(bar, "File");
        file->SetSmallImages(fileSmall);
        file->SetLargeImages(fileLarge);
        EXPECT_FALSE(file->GetLargeImage(15).IsOk());

        ASSERT_TRUE(homeSmall.load(picture(bvxres::kPanelImagesSmall), 16, IconStrip::kNoTransparent));
        ASSERT_TRUE(homeLarge.load(picture(bvxres::kPanelImagesLarge), 32, IconStrip::kNoTransparent));
        ASSERT_TRUE(settings.load(picture(bvxres::kSettingsImageSmall), 16, IconStrip::kNoTransparent));
        auto* home = new bvxui::BrimvexCategory(bar, "Home");
        home->SetSmallImages(homeSmall);
        home->SetLargeImages(homeLarge);
        const int before = home->GetSmallImages().count();
        EXPECT_TRUE(home->AppendSmallImages(settings));
        EXPECT_EQ(home->GetSmallImages().count(), before + 1);
        EXPECT_FALSE(home->AppendSmallImages(fileLarge)) << "32 px icons do not join a 16 px list";

        auto* filePanel = home->InsertPanel(0, L"File", bvxui::stripBitmap(homeSmall, 0));
        auto* buttons = new wxRibbonButtonBar(filePanel);
        const char* names[] = {"Open", "Insert", "Save", "Print", "Email", "Email Image"};
        for (int i = 0; i < 6; ++i)
            buttons->AddButton(wxID_HIGHEST + i, names[i], home->GetLargeImage(i), home->GetSmallImage(i));
        auto* viewPanel = home->InsertPanel(1, L"View", wxNullBitmap);
        (new wxRibbonButtonBar(viewPanel))->AddButton(311, "Full Screen", home->GetLargeImage(6));
        auto* settingsPanel = home->InsertPanel(2, L"Settings", wxNullBitmap);
        (new wxRibbonButtonBar(settingsPanel))->AddButton(32831, "Settings", home->GetLargeImage(7));
        auto* menu = new wxRibbonButtonBar(file->InsertPanel(0, L"File", wxNullBitmap));
        const int fileIcons[] = {1, 2, 4, 6, 9, 8, 11, 7};
        for (int i : fileIcons)
            menu->AddButton(wxID_HIGHEST + 100 + i, wxString::Format("%d", i), file->GetLargeImage(i));
        bar->SetActivePage(home);
        bar->Realize();

        // Outlook bar with the tab and toolbar icons, and a tree with the item icons.
        auto* outlook = new bvxui::CBOutlookTabCtrl(frame);
        outlook->SetMode2003(true);
        ASSERT_TRUE(outlook->SetPngImageList(picture(bvxres::kOutlookTabImages), 24, IconStrip::kMagenta));
        ASSERT_TRUE(outlook->SetToolbarPngImageList(picture(bvxres::kOutlookToolbarImages), 16, IconStrip::kMagenta));
        EXPECT_EQ(outlook->GetImageListCount(), 2);
        EXPECT_EQ(outlook->GetToolbarImageListCount(), 2);
        IconStrip treeIcons;
        ASSERT_TRUE(treeIcons.load(picture(bvxres::kTreeIcons), 16, IconStrip::kMagenta));
        EXPECT_GE(treeIcons.count(), 12);
        auto* tree = new wxTreeCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT);
        auto* images = new wxImageList(16, 16, true, treeIcons.count());
        for (int i = 0; i < treeIcons.count(); ++i)
            images->Add(wxBitmap(treeIcons.icon(i)));
        tree->AssignImageList(images);
        const wxTreeItemId root = tree->AddRoot("root");
        const wxTreeItemId assembly = tree->AppendItem(root, "assembly", 1);
        const char* kinds[] = {"part", "assembly", "PMI", "view", "note", "dimension", "datum",
                               "feature control frame", "markup", "layer", "folder", "hidden"};
        for (int i = 0; i < treeIcons.count(); ++i)
            tree->AppendItem(assembly, kinds[i], i);
        tree->ExpandAll();
        outlook->AddTab(tree, "Components", 0);
        outlook->AddTab(new wxTreeCtrl(frame), "Annotations", 1);

        manager.AddPane(bar, wxAuiPaneInfo().Name("ribbon").Top().Layer(1).CaptionVisible(false)
                                 .PaneBorder(false).MinSize(-1, bar->GetBestSize().y));
        manager.AddPane(outlook, bvxui::CBOutlookTabCtrl::PaneInfo("outlook", "Shortcuts"));
        manager.AddPane(new wxPanel(frame), wxAuiPaneInfo().Name("view").CenterPane());
        manager.Update();
        frame->Show();
        pumpToolkit();

        const wxSize size = frame->GetClientSize();
        wxBitmap shot(size);
        {
            wxClientDC screen(frame);
            wxMemoryDC memory(shot);
            memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
        }
        const std::string path = std::string(BVX_TEST_BIN_DIR) + "/resbrimvex_pictures.png";
        EXPECT_TRUE(shot.SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
        manager.UnInit();
        frame->Destroy();
        pumpToolkit();
    }
    wxEntryCleanup();
}
