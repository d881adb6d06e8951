// Ribbon categories, panels and the outlook bar in a real window (needs a display: Xvfb in CI).
#include "uikit/BrimvexCategory.h"
#include "uikit/BrimvexPanel.h"
#include "uikit/BrimvexRibbonBar.h"
#include "uikit/CBOutlookBarPaneAdapter.h"
#include "uikit/CBOutlookTabCtrl.h"

#include "testsupport/WxTest.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/aui/framemanager.h>
#include <wx/aui/tabart.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/treectrl.h>

#include <cstdlib>
#include <string>
#include <vector>

using bvxui::BrimvexCategory;
using bvxui::CBOutlookTabCtrl;
using bvxui::IconStrip;

namespace {

// A panel class of a plug-in of its own, made through its class information.
class PluginPanel : public wxRibbonPanel
{
    wxDECLARE_DYNAMIC_CLASS(PluginPanel);
};
wxIMPLEMENT_DYNAMIC_CLASS(PluginPanel, wxRibbonPanel);

class GuiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            GTEST_SKIP() << "no display (run under xvfb-run)";
        static char arg0[] = "test_uikit_gui";
        static char* argv[] = {arg0, nullptr};
        int argc = 1;
        // A failed wx assertion fails the test instead of opening a dialog.
        bvxtest::failOnToolkitAsserts();
        wxApp::SetInstance(new wxApp);
        ASSERT_TRUE(wxEntryStart(argc, argv));
        ASSERT_TRUE(wxTheApp->CallOnInit());
        bvxui::ensurePngHandler();
        m_frame = new wxFrame(nullptr, wxID_ANY, "uikit", wxDefaultPosition, wxSize(900, 560));
        m_bar = new wxRibbonBar(m_frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxRIBBON_BAR_DEFAULT_STYLE);
    }
    void TearDown() override
    {
        if (!wxTheApp)
            return;
        if (m_frame)
            m_frame->Destroy();
        pump();
        wxEntryCleanup();
    }

    static void pump() { bvxtest::pumpToolkit(); }

    static std::vector<wxString> labels(const BrimvexCategory& category)
    {
        std::vector<wxString> out;
        for (int i = 0; i < category.GetPanelCount(); ++i)
            out.push_back(category.GetPanel(i)->GetLabel());
        return out;
    }

    static wxBitmap square(const wxColour& colour, int size)
    {
        wxImage image(size, size);
        image.SetRGB(wxRect(0, 0, size, size), colour.Red(), colour.Green(), colour.Blue());
        image.SetRGB(wxRect(size / 4, size / 4, size / 2, size / 2), 255, 255, 255);
        return wxBitmap(image);
    }

    static std::string scratch(const char* name)
    {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp ? tmp : "/tmp") + "/" + name;
    }

    wxFrame* m_frame = nullptr;
    wxRibbonBar* m_bar = nullptr;
};

} // namespace

TEST_F(GuiTest, InsertPanelPlacesThePanelAtItsIndex)
{
    using Labels = std::vector<wxString>;
    struct Case { int index; bool made; Labels after; };
    const Case cases[] = {
        {0, true, {"N", "A", "B"}},  {1, true, {"A", "N", "B"}},  {2, true, {"A", "B", "N"}},
        {7, true, {"A", "B", "N"}},  {-1, false, {"A", "B"}},
    };
    for (const Case& c : cases) {
        auto* category = new BrimvexCategory(m_bar, "Cat");
        ASSERT_NE(category->InsertPanel(0, L"A", wxNullBitmap), nullptr);
        ASSERT_NE(category->InsertPanel(1, L"B", wxNullBitmap), nullptr);
        wxRibbonPanel* panel = category->InsertPanel(c.index, L"N", wxNullBitmap);
        EXPECT_EQ(panel != nullptr, c.made) << c.index;
        EXPECT_EQ(labels(*category), c.after) << c.index;
        if (panel) {
            EXPECT_EQ(panel->GetParent(), category);
            EXPECT_TRUE(dynamic_cast<bvxui::BrimvexPanel*>(panel)) << "default class";
        }
        EXPECT_EQ(category->GetPanel(-1), nullptr);
        EXPECT_EQ(category->GetPanel(category->GetPanelCount()), nullptr);
    }
}

TEST_F(GuiTest, InsertPanelRefusesANullCaptionAndAForeignClass)
{
    auto* category = new BrimvexCategory(m_bar, "Cat");
    EXPECT_EQ(category->InsertPanel(0, nullptr, wxNullBitmap), nullptr);
    EXPECT_EQ(category->InsertPanel(0, L"X", wxNullBitmap, CLASSINFO(wxListBox)), nullptr);
    EXPECT_EQ(category->InsertPanel(0, L"X", wxNullBitmap, CLASSINFO(wxObject)), nullptr);
    EXPECT_EQ(category->GetPanelCount(), 0);

    wxRibbonPanel* own = category->InsertPanel(0, L"Own", wxNullBitmap, CLASSINFO(PluginPanel));
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(dynamic_cast<PluginPanel*>(own));
    EXPECT_EQ(own->GetLabel(), "Own");
    EXPECT_EQ(category->GetPanelCount(), 1);
}

TEST_F(GuiTest, OutlookImageListWidthRules)
{
    // A 3-icon strip of 24 px and a 2-icon strip of 16 px on disk.
    const std::string wide = scratch("tabs24.png"), small = scratch("tabs16.png");
    ASSERT_TRUE(square(*wxBLUE, 24).ConvertToImage().Size(wxSize(72, 24), wxPoint(0, 0))
                    .SaveFile(wide, wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(wxImage(32, 16).SaveFile(small, wxBITMAP_TYPE_PNG));
    IconStrip extra24, extra16;
    ASSERT_TRUE(extra24.load(wide, 24, IconStrip::kMagenta));
    ASSERT_TRUE(extra16.load(small, 16, IconStrip::kMagenta));

    auto* bar = new CBOutlookTabCtrl(m_frame);
    EXPECT_FALSE(bar->AddImageList(extra24, 24)) << "before any list is set";
    EXPECT_FALSE(bar->SetPngImageList(scratch("missing.png"), 24, IconStrip::kMagenta));
    ASSERT_TRUE(bar->SetPngImageList(wide, 24, IconStrip::kNoTransparent));
    EXPECT_FALSE(bar->GetTabImages().masked());
    EXPECT_EQ(bar->GetImageListCount(), 3);
    EXPECT_FALSE(bar->AddImageList(extra16, 16)) << "width differs from the list's";
    EXPECT_FALSE(bar->AddImageList(extra16, 24)) << "source icons differ from the list's";
    EXPECT_EQ(bar->GetImageListCount(), 3);
    EXPECT_TRUE(bar->AddImageList(extra24, 24));
    EXPECT_EQ(bar->GetImageListCount(), 6);
    EXPECT_FALSE(bar->SetPngImageList(scratch("missing.png"), 24, IconStrip::kMagenta));
    EXPECT_EQ(bar->GetImageListCount(), 6) << "a failed load keeps the list";

    EXPECT_FALSE(bar->SetToolbarPngImageList(small, 16, IconStrip::kMagenta)) << "not in 2003 mode";
    bar->SetMode2003(true);
    ASSERT_TRUE(bar->SetToolbarPngImageList(small, 16, IconStrip::kMagenta));
    EXPECT_TRUE(bar->GetToolbarImages().masked());
    EXPECT_TRUE(bar->AddToolbarImageList(extra16, 16));
    EXPECT_EQ(bar->GetToolbarImageListCount(), 4);

    EXPECT_EQ(bar->addCustomIcons(wide, small), 8) << "index of the last tab icon";
    EXPECT_EQ(bar->GetToolbarImageListCount(), 6);
}

// The tab row's art, counting how often the row is measured (each measure takes the text extent
// of every tab).
class CountingTabArt : public wxAuiGenericTabArt {
public:
    explicit CountingTabArt(int& measures) : m_measures(measures) { }
    wxAuiTabArt* Clone() override { return new CountingTabArt(m_measures); }
    int GetBestTabCtrlSize(wxWindow* window, const wxAuiNotebookPageArray& pages, const wxSize& size) override
    {
        ++m_measures;
        return wxAuiGenericTabArt::GetBestTabCtrlSize(window, pages, size);
    }

private:
    int& m_measures;
};

// A bar built while held measures its tab row once, when the hold ends, and then has the row
// of a bar measured after every page and icon.
TEST_F(GuiTest, AHeldOutlookBarMeasuresItsTabsOnceWhenLetGo)
{
    const std::string wide = scratch("held24.png"), small = scratch("held16.png");
    ASSERT_TRUE(square(*wxBLUE, 24)
                    .ConvertToImage()
                    .Size(wxSize(96, 24), wxPoint(0, 0))
                    .SaveFile(wide, wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(square(*wxRED, 16)
                    .ConvertToImage()
                    .Size(wxSize(64, 16), wxPoint(0, 0))
                    .SaveFile(small, wxBITMAP_TYPE_PNG));
    const auto build = [&](CBOutlookTabCtrl* bar) {
        bar->SetMode2003(true);
        ASSERT_TRUE(bar->SetPngImageList(wide, 24, IconStrip::kMagenta));
        ASSERT_TRUE(bar->SetToolbarPngImageList(small, 16, IconStrip::kMagenta));
        for (int i = 0; i < 6; ++i) {
            bar->AddTab(new wxListBox(bar, wxID_ANY), wxString::Format("Pane %d with a longer name", i), i);
            if (i == 3)
                bar->addCustomIcons(wide, small); // a plug-in's own icons, after its page
        }
    };
    int plainMeasures = 0, heldMeasures = 0;
    auto* plain = new CBOutlookTabCtrl(m_frame);
    plain->SetArtProvider(new CountingTabArt(plainMeasures));
    plainMeasures = 0;
    build(plain);
    auto* held = new CBOutlookTabCtrl(m_frame);
    held->SetArtProvider(new CountingTabArt(heldMeasures));
    heldMeasures = 0;
    {
        const CBOutlookTabCtrl::Hold building(held);
        {
            const CBOutlookTabCtrl::Hold nested(held);
            build(held);
        }
        EXPECT_EQ(heldMeasures, 0) << "measured while held";
    }
    EXPECT_EQ(heldMeasures, 1);
    EXPECT_GT(plainMeasures, 6);
    EXPECT_EQ(held->GetTabCtrlHeight(), plain->GetTabCtrlHeight());
    EXPECT_GT(held->GetTabCtrlHeight(), 24) << "the row holds the 24-pixel icons";
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(held->GetPageBitmap(i).GetSize(), plain->GetPageBitmap(i).GetSize()) << i;
    // Let go, it measures again after every page as before.
    held->AddTab(new wxListBox(held, wxID_ANY), "One more", 2);
    EXPECT_GT(heldMeasures, 1);
}

TEST_F(GuiTest, OutlookTabsHostWindowsAndRememberTheLastActive)
{
    auto* bar = new CBOutlookTabCtrl(m_frame);
    EXPECT_EQ(bar->AddTab(nullptr, "none", 0), nullptr);
    auto* tree = new wxTreeCtrl(m_frame);
    auto* list = new wxListBox(m_frame, wxID_ANY);
    bvxui::CBOutlookBarPaneAdapter* first = bar->AddTab(tree, "Components", 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(bar->AddTab(list, "Annotations", 5), nullptr);
    EXPECT_EQ(tree->GetParent(), first);
    EXPECT_EQ(bar->GetTabWindow(0), tree);
    EXPECT_EQ(bar->GetTabWindow(1), list);
    EXPECT_EQ(bar->GetTabWindow(2), nullptr);
    EXPECT_EQ(bar->GetTabWindow(-1), nullptr);
    EXPECT_EQ(bar->GetLastActiveTab(), -1);
    bar->SetSelection(0);
    bar->SetSelection(1);
    EXPECT_EQ(bar->GetSelection(), 1);
    EXPECT_EQ(bar->GetLastActiveTab(), 0);
}

// A ribbon built while held is not laid out, however often a panel, a button or a plug-in asks;
// once its holder lets it go and lays it out, it is laid out as one laid out after every panel.
TEST_F(GuiTest, AHeldRibbonIsLaidOutOnceWhole)
{
    const auto build = [this](wxRibbonBar* bar) {
        auto* home = new BrimvexCategory(bar, "Home");
        for (const wchar_t* name : {L"File", L"View", L"Measure and Section"}) {
            wxRibbonPanel* panel = home->InsertPanel(home->GetPanelCount(), name, wxNullBitmap);
            auto* row = new wxRibbonButtonBar(panel);
            row->AddButton(wxID_ANY, name, square(*wxBLUE, 32));
            row->Realize();
            bar->Realize();
        }
        return home;
    };
    const long style = wxRIBBON_BAR_DEFAULT_STYLE;
    auto* plain = new bvxui::BrimvexRibbonBar(m_frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, style);
    const BrimvexCategory* unheld = build(plain);
    auto* held = new bvxui::BrimvexRibbonBar(m_frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, style);
    const BrimvexCategory* built = nullptr;
    {
        const bvxui::BrimvexRibbonBar::Hold building(held);
        built = build(held);
        EXPECT_TRUE(bvxui::BrimvexRibbonBar::isHeld(built));
        EXPECT_NE(built->GetPanel(2)->GetRect(), unheld->GetPanel(2)->GetRect()) << "laid out while held";
    }
    EXPECT_FALSE(bvxui::BrimvexRibbonBar::isHeld(built));
    EXPECT_FALSE(bvxui::BrimvexRibbonBar::isHeld(m_bar)) << "not a held ribbon";
    ASSERT_TRUE(held->Realize());
    EXPECT_EQ(held->GetBestSize(), plain->GetBestSize());
    // Side by side as in the ribbon laid out after every panel (their height is the page's, which
    // two bars in one frame without a sizer do not get alike).
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(built->GetPanel(i)->GetPosition().x, unheld->GetPanel(i)->GetPosition().x) << i;
        EXPECT_EQ(built->GetPanel(i)->GetSize().x, unheld->GetPanel(i)->GetSize().x) << i;
    }
}

TEST_F(GuiTest, RibbonWithTwoCategoriesAndOutlookBar)
{
    wxAuiManager manager(m_frame);

    // Category 1: two panels given in reverse order, the first inserted at the front.
    auto* home = new BrimvexCategory(m_bar, "Home");
    IconStrip large;
    wxImage strip(96, 32);
    const wxColour colours[] = {wxColour(30, 110, 200), wxColour(40, 150, 70), wxColour(200, 90, 30)};
    for (int i = 0; i < 3; ++i)
        strip.Paste(square(colours[i], 32).ConvertToImage(), 32 * i, 0);
    ASSERT_TRUE(large.assign(strip, 32, IconStrip::kNoTransparent));
    home->SetLargeImages(large);
    EXPECT_FALSE(home->GetLargeImage(3).IsOk()) << "an index past the strip gives no image";
    EXPECT_FALSE(home->GetSmallImage(0).IsOk()) << "no small images set";

    wxRibbonPanel* view = home->InsertPanel(0, L"View", wxNullBitmap);
    wxRibbonPanel* file = home->InsertPanel(0, L"File", wxNullBitmap);
    ASSERT_TRUE(view && file);
    auto* fileButtons = new wxRibbonButtonBar(file);
    fileButtons->AddButton(57601, "Open", home->GetLargeImage(0));
    fileButtons->AddButton(57611, "Save", home->GetLargeImage(1));
    fileButtons->AddButton(57607, "Print", home->GetLargeImage(2));
    auto* viewButtons = new wxRibbonButtonBar(view);
    viewButtons->AddButton(311, "Full Screen", home->GetLargeImage(1));

    // Category 2: one panel with one button.
    auto* tools = new BrimvexCategory(m_bar, "Tools");
    wxRibbonPanel* settings = tools->InsertPanel(3, L"Settings", wxNullBitmap);
    ASSERT_NE(settings, nullptr);
    (new wxRibbonButtonBar(settings))->AddButton(32831, "Settings", home->GetLargeImage(2));
    m_bar->Realize();

    auto* outlook = new CBOutlookTabCtrl(m_frame);
    outlook->AddTab(new wxTreeCtrl(m_frame), "Components", 0);
    outlook->AddTab(new wxListBox(m_frame, wxID_ANY), "Annotations", 1);
    manager.AddPane(m_bar, wxAuiPaneInfo().Name("ribbon").Top().Layer(1).CaptionVisible(false)
                               .PaneBorder(false).Floatable(false).Resizable(false)
                               .MinSize(-1, m_bar->GetBestSize().y));
    manager.AddPane(outlook, CBOutlookTabCtrl::PaneInfo("outlook", "Shortcuts"));
    manager.AddPane(new wxPanel(m_frame), wxAuiPaneInfo().Name("view").CenterPane());
    manager.Update();
    m_frame->Show();
    pump();

    ASSERT_EQ(m_bar->GetPageCount(), 2u);
    EXPECT_EQ(m_bar->GetPage(0), home);
    EXPECT_EQ(m_bar->GetPage(1), tools);
    EXPECT_EQ(labels(*home), (std::vector<wxString>{"File", "View"}));
    EXPECT_EQ(labels(*tools), (std::vector<wxString>{"Settings"}));
    EXPECT_EQ(fileButtons->GetButtonCount(), 3u);
    EXPECT_EQ(fileButtons->GetItemId(fileButtons->GetItem(0)), 57601);
    EXPECT_EQ(viewButtons->GetButtonCount(), 1u);
    EXPECT_EQ(outlook->GetPageCount(), 2u);
    EXPECT_TRUE(manager.GetPane("outlook").IsShown());
    EXPECT_LT(file->GetPosition().x, view->GetPosition().x) << "panels laid out in order";

    // Screenshot of the frame for a person to look at.
    const wxSize size = m_frame->GetClientSize();
    wxBitmap shot(size);
    {
        wxClientDC screen(m_frame);
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    }
    const std::string path = std::string(BVX_TEST_BIN_DIR) + "/uikit_ribbon.png";
    EXPECT_TRUE(shot.SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
    manager.UnInit();
}
