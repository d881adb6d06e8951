// The pane's reactions as the program drives it: load hints, level clicks, row clicks and the
// selection, and the save road through the application's export.
#include "BomFixture.h"

#include "BomPaneLogic.h"
#include "BomTable.h"
#include "BomTool.h"

#include "data/SCScene2D.h"
#include "data/SCSceneRT.h"
#include "framework/ui/CmdUI.h"
#include "framework/exp/ExportFailure.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace bvxbom {
namespace {

using bomtest::Gearbox;

// What the pane's windows were told.
class RecordedView : public IBomPaneView
{
public:
    void showTable(const BomTable& table, int scrollTo) override
    {
        rows.clear();
        for (int r = 0; r < table.rowCount(); ++r)
            rows.push_back(table.cell(r, 0) + L"|" + table.cell(r, 1) + L"|" + table.cell(r, 2));
        highlighted = table.highlightedRows();
        scrolled = scrollTo;
    }
    void setTableHeight(int pixels) override { height = pixels; }
    void enableSave(bool enabled) override { saveEnabled = enabled; }
    int chosenStrategy() const override { return chosen; }
    void chooseStrategy(int strategy) override { chosen = strategy; }
    std::wstring askSavePath(const SaveRequest& request) override
    {
        asked.push_back(request.defaultName);
        return answer;
    }

    std::vector<std::wstring> rows;
    std::vector<int> highlighted;
    int scrolled = -2, height = 0, chosen = -1;
    bool saveEnabled = false;
    std::vector<std::wstring> asked;
    std::wstring answer;
};

class BomPane : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g.document->addView(&tap);
        g.document->addView(&toolView);
        // The tool sends its rebuild through the application's updater.
        g.app.updater->addView(&tap);
        setExportEndListener(nullptr);
    }
    Gearbox g;
    RecordedView view;
    BomPaneLogic pane{view};
    bomtest::HintTap tap{[this](bvx::IHint* h) { pane.onHint(h); }};
    BomTool tool{nullptr};
    bomtest::HintTap toolView{[this](bvx::IHint* h) { tool.OnUpdate(h); }};
};

TEST_F(BomPane, LoadShowsPartLevelAndALevelClickRebuilds)
{
    g.send(3);
    ASSERT_TRUE(g.bom());
    EXPECT_EQ(view.chosen, bvxsg::PART);
    // The tool's rebuild hint followed the load.
    EXPECT_EQ(tap.types, (std::vector<short>{3, 17676}));
    EXPECT_EQ(view.rows, (std::vector<std::wstring>{L"1|Bolt|3", L"2|Plate|1"}));
    EXPECT_EQ(view.height, 17 * 2 + 72);
    EXPECT_TRUE(view.saveEnabled);

    pane.applyStrategy(bvxsg::TOP);
    EXPECT_EQ(g.bom()->strategy, bvxsg::TOP);
    EXPECT_EQ(view.rows, (std::vector<std::wstring>{L"1|Housing|1", L"2|Bolt|1", L"3|Shaft|1"}));

    // The next model is listed at the level still chosen.
    view.chosen = bvxsg::TOP;
    g.send(3);
    EXPECT_EQ(g.bom()->strategy, bvxsg::TOP);
    EXPECT_EQ(view.rows.size(), 3u);

    // A drawing gets no table.
    g.document->setSchema(bvxsg::SID_SCENE_2D, std::make_shared<bvx2d::SCScene2D>());
    g.send(3);
    EXPECT_TRUE(view.rows.empty());
}

TEST_F(BomPane, EmptyListShowsOnePlaceholderRowAndNoSave)
{
    g.data.topo->nodeTree.clear();   // the root alone: no top level
    g.send(3);
    pane.applyStrategy(bvxsg::TOP);
    ASSERT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(view.rows[0], L"|No entries|");
    EXPECT_EQ(view.height, 89);
    EXPECT_FALSE(view.saveEnabled);
    pane.save(false);
    EXPECT_TRUE(view.asked.empty());
}

TEST_F(BomPane, RowClickSelectsTheEntryAndOneRowOrNoneIsHighlighted)
{
    g.send(3);
    tap.types.clear();
    pane.clickRow(0);   // the bolts
    ASSERT_EQ(g.data.rt->selection.nodes.size(), 3);
    EXPECT_EQ(tap.types, std::vector<short>{9});
    EXPECT_EQ(view.highlighted, std::vector<int>{0});
    EXPECT_EQ(view.scrolled, 0);

    g.select({g.plate});
    EXPECT_EQ(view.highlighted, std::vector<int>{1});
    g.select({g.plate, g.bolts[1]});   // two entries: no row
    EXPECT_TRUE(view.highlighted.empty());
    g.select({});
    EXPECT_TRUE(view.highlighted.empty());
    g.select({0});   // the root is in no entry
    EXPECT_TRUE(view.highlighted.empty());
}

TEST_F(BomPane, SaveNamesTargetsAndEndTexts)
{
    g.send(3);
    // The default name follows the level; no answer cancels.
    pane.save(false);
    pane.applyStrategy(bvxsg::TOP);
    pane.save(true);
    pane.applyStrategy(bvxsg::PRODUCTSTRUCT);
    pane.save(false);
    EXPECT_EQ(view.asked, (std::vector<std::wstring>{L"gearbox_PartLevel.csv", L"gearbox_TopLevel.pdf",
                                                     L"gearbox_AssemblyStructure.csv"}));
    EXPECT_TRUE(g.app.exports.empty());

    view.answer = L"/out/bom.pdf";
    pane.save(true);
    ASSERT_EQ(g.app.exports, std::vector<std::wstring>{L"/out/bom.bompdf"});
    EXPECT_EQ(g.app.statusText(), L"Saving /out/bom.pdf");
    EXPECT_EQ(g.bom()->pdfOutput, 1);
    // The buttons stay off until the export has ended; a second save meanwhile does nothing.
    EXPECT_FALSE(view.saveEnabled);
    pane.save(false);
    EXPECT_EQ(g.app.exports.size(), 1u);
    static BomPaneLogic* current = nullptr;
    current = &pane;
    setExportEndListener([] { current->exportEnded(); });
    g.app.finish(0);
    EXPECT_EQ(g.app.statusText(), L"/out/bom.pdf saved");
    EXPECT_TRUE(view.saveEnabled);

    // A CSV without an extension gets one.
    view.answer = L"/out/table";
    pane.save(false);
    EXPECT_EQ(g.app.exports.back(), L"/out/table.csv");
    bvxexp::clearExportFailure();
    g.app.finish(-1);
    EXPECT_EQ(g.app.statusText(), L"Failed to save /out/table.csv");
    setExportEndListener(nullptr);

    const struct { int status; const wchar_t* text; } ends[] = {
        {1, L"User Interupted saving /out/t.csv"}, {2, L"No changes to save in file /out/t.csv"}, {7, L"/out/t.csv"}};
    for (const auto& e : ends)
        EXPECT_EQ(exportedText(e.status, L"/out/t.csv", false), e.text) << e.status;
    // A failed save says why, as its exporter recorded it.
    bvxexp::setExportWriteFailure(EACCES);
    EXPECT_EQ(exportedText(-1, L"/out/t.csv", true), L"Failed to save /out/t.pdf: no permission to write there");
    bvxexp::clearExportFailure();
}

TEST_F(BomPane, ToolShowsTheTabForAssembliesOnlyAndCountsActivations)
{
    struct Tab : BomTool::ITab
    {
        void show(bool on) override { shown.push_back(on); }
        void passHint(bvx::IHint* h) override { passed.push_back(h->getType()); }
        std::vector<bool> shown;
        std::vector<short> passed;
    };
    auto tab = std::make_shared<Tab>();
    BomTool withTab([tab](bvx::HWND, std::shared_ptr<bvxui::IResourceManager>) { return tab; });
    withTab.AddToOutlookBar(nullptr, nullptr);
    auto hint = [&](short type) {
        bvxui::Hint h(type, g.shared());
        withTab.OnUpdate(&h);
    };
    hint(3);
    // A part: kind 0 and a root without children.
    g.data.info->infoValue1 = 0;
    const std::vector<int> children = g.data.topo->nodeTree.getValue(0);
    g.data.topo->nodeTree.setValue(0, {});
    hint(1);
    hint(18);
    g.data.topo->nodeTree.setValue(0, children);
    hint(8);
    hint(9);
    EXPECT_EQ(tab->shown, (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(tab->passed, (std::vector<short>{3, 1, 18, 8, 9}));
    // The import leaves the kind unset: a root with children is an assembly.
    hint(3);
    EXPECT_TRUE(tab->shown.back());
    EXPECT_EQ(withTab.getName(), L"BOM Viewer");
    bvxui::CmdUI state;
    state.enabled = false;
    withTab.OnUpdateCommand(nullptr, 1, &state);
    EXPECT_TRUE(state.enabled);

    g.send(3);
    pane.activated();
    pane.activated();
    EXPECT_EQ(g.analytics->eventValue(L"bomtab"), L"2");
}

} // namespace
} // namespace bvxbom
