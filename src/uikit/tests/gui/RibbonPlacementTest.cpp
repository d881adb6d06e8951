// Where a plug-in's ribbon button lands: the active category and the one two places after it,
// the panel found by its exact name or made, the position rule.
#include "uikit/BrimvexCategory.h"
#include "uikit/RibbonPlacement.h"
#include "uikit/RibbonTools.h"

#include "testsupport/WxTest.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>

#include <cstdlib>
#include <string>
#include <vector>

using bvxui::BrimvexCategory;

namespace {

class PlacementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            GTEST_SKIP() << "no display (run under xvfb-run)";
        static char arg0[] = "test_uikit_gui";
        static char* argv[] = {arg0, nullptr};
        int argc = 1;
        bvxtest::failOnToolkitAsserts();
        wxApp::SetInstance(new wxApp);
        ASSERT_TRUE(wxEntryStart(argc, argv));
        ASSERT_TRUE(wxTheApp->CallOnInit());
        m_frame = new wxFrame(nullptr, wxID_ANY, "placement", wxDefaultPosition, wxSize(900, 400));
        m_bar = new wxRibbonBar(m_frame, wxID_ANY);
        // Four categories; each holds the panels named, each panel as many buttons as given.
        const std::vector<std::vector<std::pair<const wchar_t*, int>>> layout = {
            {{L"View", 1}, {L"Tools", 2}, {L"Last", 1}},
            {{L"View", 1}, {L"Last", 1}},
            {{L"tools", 1}, {L"Other", 3}},
            {{L"Tools", 3}}};
        int id = 100;
        for (size_t c = 0; c < layout.size(); ++c) {
            auto* category = new BrimvexCategory(m_bar, "C" + std::to_string(c));
            for (const auto& panel : layout[c]) {
                wxRibbonButtonBar* row =
                    bvxui::PanelButtons(category->InsertPanel(category->GetPanelCount(), panel.first, wxNullBitmap));
                for (int b = 0; b < panel.second; ++b)
                    row->AddButton(id++, "b", wxBitmap(32, 32));
            }
        }
        m_bar->Realize();
        m_frame->Show();
    }
    void TearDown() override
    {
        if (!wxTheApp)
            return;
        if (m_frame)
            m_frame->Destroy();
        bvxtest::pumpToolkit(2);
        wxEntryCleanup();
    }

    BrimvexCategory* category(size_t i) const { return dynamic_cast<BrimvexCategory*>(m_bar->GetPage(i)); }

    std::vector<std::wstring> panelNames(size_t c) const
    {
        std::vector<std::wstring> names;
        for (int p = 0; p < category(c)->GetPanelCount(); ++p)
            names.push_back(category(c)->GetPanel(p)->GetLabel().ToStdWstring());
        return names;
    }

    bvxui::RibbonButtonPlacement button() const
    {
        bvxui::RibbonButtonPlacement b;
        b.id = 7000;
        b.label = "Analyze";
        b.panel = "Tools";
        return b;
    }

    wxFrame* m_frame = nullptr;
    wxRibbonBar* m_bar = nullptr;
};

TEST_F(PlacementTest, ActiveCategoryAndTheOneTwoPlacesOn)
{
    m_bar->SetActivePage(size_t(0));
    const auto rows = bvxui::PlaceRibbonButton(m_bar, button());
    ASSERT_EQ(rows.size(), 2u);
    // Category 0 has "Tools" with two buttons: the new one goes second.
    EXPECT_EQ(panelNames(0), (std::vector<std::wstring>{L"View", L"Tools", L"Last"}));
    EXPECT_EQ(rows[0]->GetItemId(rows[0]->GetItem(1)), 7000);
    // Category 2 has only "tools" (another name when compared exactly): a panel is appended.
    EXPECT_EQ(panelNames(2), (std::vector<std::wstring>{L"tools", L"Other", L"Tools"}));
    ASSERT_EQ(rows[1]->GetButtonCount(), 1u);
    EXPECT_EQ(rows[1]->GetItemId(rows[1]->GetItem(0)), 7000);
    // Categories 1 and 3 are untouched.
    EXPECT_EQ(panelNames(1), (std::vector<std::wstring>{L"View", L"Last"}));
}

TEST_F(PlacementTest, FirstCategoryGetsANewPanelBeforeItsLastAndFullPanelsAppend)
{
    m_bar->SetActivePage(size_t(1));
    const auto rows = bvxui::PlaceRibbonButton(m_bar, button());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(panelNames(1), (std::vector<std::wstring>{L"View", L"Tools", L"Last"}));
    // Category 3's "Tools" holds three buttons: the new one goes to its end.
    ASSERT_EQ(rows[1]->GetButtonCount(), 4u);
    EXPECT_EQ(rows[1]->GetItemId(rows[1]->GetItem(3)), 7000);

    auto categories = bvxui::PlacementCategories(m_bar);
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(categories[0], category(1));
    EXPECT_EQ(categories[1], category(3));
}

TEST_F(PlacementTest, PositionRuleIsTheCallers)
{
    m_bar->SetActivePage(size_t(0));
    auto b = button();
    b.position = [](size_t) { return size_t(0); };
    const auto rows = bvxui::PlaceRibbonButton(m_bar, b);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->GetItemId(rows[0]->GetItem(0)), 7000);
    EXPECT_EQ(bvxui::SecondOfTwoElseEnd(2), 1u);
    EXPECT_EQ(bvxui::SecondOfTwoElseEnd(3), 3u);
    EXPECT_EQ(bvxui::SecondOfTwoElseEnd(0), 0u);
}

} // namespace
