// The basic measuring tool in the GUI plug-in test host: its panel in the active category and
// two categories further on, its three commands on the measurement engine, the view's own
// highlighter left in place, and no second panel where one of the same caption is. Saves
// quickmeasuretool_*.png in the tests folder.
#include "plugins/measuretool/tests/MeasureDocument.h"

#include "framework/HintCodes.h"
#include "framework/ui/IGUIPlugin.h"
#include "renderer/manip/HighlightManipulator.h"
#include "renderer/measure/IMeasureManipulator.h"
#include "testsupport/gui/GuiPluginHost.h"
#include "uikit/BrimvexCategory.h"
#include "uikit/RibbonTools.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>
#include <wx/uiaction.h>

namespace {

using measuretest::MeasureDocument;

bvxgl::IMeasureManipulator* engine(const MeasureDocument& model)
{
    for (const auto& m : model.renderer->manipulators)
        if (auto* tool = dynamic_cast<bvxgl::IMeasureManipulator*>(m.get()))
            return tool;
    return nullptr;
}

bool hasHighlighter(const MeasureDocument& model)
{
    for (const auto& m : model.renderer->manipulators)
        if (dynamic_cast<bvxgl::HighlightManipulator*>(m.get()))
            return true;
    return false;
}

class QuickMeasureGui : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!bvxtest::GuiPluginHost::hasDisplay())
            GTEST_SKIP() << "no display (run under xvfb-run)";
        host = std::make_unique<bvxtest::GuiPluginHost>();
        ASSERT_EQ(host->load("quickmeasuretool"), "");
        model.renderer->manipulators.insert(std::make_shared<bvxgl::HighlightManipulator>(model.doc, nullptr));
        host->app->document = model.doc;
        host->hint(bvx::HINT_DOCUMENT_DISPLAYED);
    }

    // The local ids of the buttons of the category's "Measure" panel; empty without one.
    std::vector<int> panelIds(int category)
    {
        std::vector<int> ids;
        auto* c = host->category(category);
        wxRibbonPanel* panel = c ? c->FindPanel("Measure") : nullptr;
        auto* bar = panel ? bvxui::PanelButtons(panel) : nullptr;
        for (size_t i = 0; bar && i < bar->GetButtonCount(); ++i)
            ids.push_back(host->resources->localId(bar->GetItemId(bar->GetItem(i))));
        return ids;
    }

    MeasureDocument model;
    std::unique_ptr<bvxtest::GuiPluginHost> host;
};

TEST_F(QuickMeasureGui, MeasuresPointsAndKeepsTheViewsHighlighter)
{
    EXPECT_EQ(host->plugin()->getName(), L"Simple Measure");
    ASSERT_TRUE(engine(model));
    EXPECT_TRUE(hasHighlighter(model));
    host->addToRibbon();
    EXPECT_EQ(panelIds(1), (std::vector<int>{191, 192, 193}));
    EXPECT_EQ(panelIds(3), (std::vector<int>{191, 192, 193}));
    // Home's panels were File, View, Settings: the tool's goes before the last two.
    EXPECT_EQ(host->category(1)->GetPanel(1)->GetLabel(), "Measure");
    host->ribbon()->SetActivePage(size_t(1));
    host->frame()->Raise();
    host->updateRibbon();
    EXPECT_TRUE(host->screenshot("quickmeasuretool_ribbon.png"));

    // Measure pressed on the ribbon starts point measuring.
    auto* bar = bvxui::PanelButtons(host->category(1)->FindPanel("Measure"));
    const wxRect r = bar->GetItemRect(bar->GetItemId(bar->GetItem(0)));
    wxUIActionSimulator mouse;
    mouse.MouseMove(bar->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 3)));
    host->pump(10);
    mouse.MouseClick();
    host->pump(20);
    mouse.MouseMove(bar->ClientToScreen(wxPoint(r.x, r.y + 400)));
    host->updateRibbon();
    EXPECT_EQ(engine(model)->getMode(), 1);
    EXPECT_EQ(engine(model)->getFilter(), 1);
    EXPECT_TRUE(host->state(191).checked);
    EXPECT_TRUE(host->state(192).checked);
    EXPECT_TRUE(host->screenshot("quickmeasuretool_measuring.png"));

    // The check box keeps measuring; Measure then switches off.
    host->command(192);
    EXPECT_EQ(engine(model)->getMode(), 1);
    host->command(191);
    EXPECT_EQ(engine(model)->getMode(), 0);
    EXPECT_EQ(engine(model)->getFilter(), 0);
    EXPECT_FALSE(host->state(191).checked);
    EXPECT_FALSE(host->state(192).checked);

    model.measure->resultList.push_back(
        std::make_shared<bvxgl::MeasureRT>(bvxgl::MeasureRT::MT_LINEAR, bvxgl::SAVE_MEASURE));
    host->command(193);
    EXPECT_TRUE(model.measure->resultList.empty());
    EXPECT_TRUE(hasHighlighter(model));

    // Before the next model the tool leaves the view.
    host->hint(bvx::HINT_BEFORE_OPEN);
    EXPECT_FALSE(engine(model));
    host->command(191);
    EXPECT_FALSE(host->state(191).checked);
}

TEST_F(QuickMeasureGui, AddsNoPanelWhereOneOfTheSameCaptionIs)
{
    host->category(1)->InsertPanel(0, L"Measure", wxNullBitmap);
    host->addToRibbon();
    EXPECT_TRUE(panelIds(1).empty());
    EXPECT_TRUE(panelIds(3).empty()) << "the second category gets none either";
}

} // namespace
