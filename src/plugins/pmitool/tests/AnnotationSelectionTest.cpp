// Selecting PMI from the tree: plain, Ctrl and Shift clicks on labels (ranges in listed order,
// the anchor kept by Shift), Ctrl+A, and Delete removing only PMI that came from markups.
#include "AnnotationSelection.h"

#include "data/PMIRecords.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "rendermodel/SCMarkup.h"
#include "rendertools/PmiColumns.h"

#include <gtest/gtest.h>

namespace {

using namespace bvxpmi;

std::vector<int> selected(const SelectionSchemas& s)
{
    return std::vector<int>(s.runtime->selection.pmis.begin(), s.runtime->selection.pmis.end());
}

SelectionSchemas schemas(int pmis)
{
    SelectionSchemas s{std::make_shared<bvxsg::SCSceneRT>(), std::make_shared<bvxsg::SCSceneTopo>(),
                       std::make_shared<bvxsg::SCPmi>(), std::make_shared<bvxgl::SCMarkup>()};
    for (int k = 0; k < pmis; ++k)
        s.pmi->pmis.insert(std::make_shared<bvxsg::TessPMI>(bvxsg::PMI::PMI_MEASURE));
    return s;
}

TEST(AnnotationSelection, RangesRunInListedOrder)
{
    // Listed order as a tree shows it: not key order, one key far above 65536.
    const std::vector<int> listed{4, 70000, 1, 3, 2};
    const struct { int anchor, clicked; std::vector<int> range; } cases[] = {
        {70000, 3, {70000, 1, 3}},
        {3, 70000, {70000, 1, 3}},      // the anchor below the clicked item
        {1, 1, {1}},
        {-1, 1, {1, 3, 2}},             // no anchor: to the last PMI item
        {9, 3, {3, 2}},                 // an anchor no longer listed
        {8, 9, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pmiRange(listed, c.anchor, c.clicked), c.range) << c.anchor << " " << c.clicked;
}

TEST(AnnotationSelection, PlainCtrlAndShiftClicksAndSelectAll)
{
    SelectionSchemas s = schemas(5);
    const std::vector<int> listed{0, 1, 2, 3, 4};
    int anchor = -1;
    // Shift before any plain click: from the clicked PMI to the last.
    ASSERT_TRUE(labelClick(s, listed, 2, false, true, anchor));
    EXPECT_EQ(selected(s), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(anchor, -1);
    ASSERT_TRUE(labelClick(s, listed, 1, false, false, anchor));
    EXPECT_EQ(selected(s), std::vector<int>{1});
    EXPECT_EQ(anchor, 1);
    ASSERT_TRUE(labelClick(s, listed, 3, true, false, anchor));
    EXPECT_EQ(selected(s), (std::vector<int>{1, 3}));
    ASSERT_TRUE(labelClick(s, listed, 1, true, false, anchor));
    EXPECT_EQ(selected(s), std::vector<int>{3}) << "Ctrl on a selected PMI removes it";
    EXPECT_EQ(anchor, 1);
    ASSERT_TRUE(labelClick(s, listed, 4, false, true, anchor));
    EXPECT_EQ(selected(s), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(anchor, 1) << "Shift keeps the anchor";
    // A node picked in the view goes when a PMI label is clicked without Ctrl.
    s.runtime->selection.nodes.insert(0);
    ASSERT_TRUE(labelClick(s, listed, 0, false, false, anchor));
    EXPECT_TRUE(s.runtime->selection.nodes.empty());
    ASSERT_TRUE(selectAll(s, {4, 2}));
    EXPECT_EQ(selected(s), (std::vector<int>{4, 2}));
    s.runtime.reset();
    EXPECT_FALSE(labelClick(s, listed, 0, false, false, anchor));
    EXPECT_FALSE(selectAll(s, listed));
}

TEST(AnnotationSelection, DeleteRemovesOnlyMarkupPmi)
{
    SelectionSchemas s = schemas(3);
    // PMI 2 came from the only markup.
    auto markup = std::make_shared<bvxgl::MeasureRT>(bvxgl::MeasureRT::MT_LINEAR, bvxgl::SAVE_MARKUP);
    s.markup->markups.push_back(markup);
    s.markup->markupsByPmi[2] = markup;
    bvxglutils::pmicolumns::markupKeys(*s.pmi).insert(2);
    bvxglutils::pmicolumns::markupIndex(*s.pmi)[2] = 0;

    s.runtime->selection.pmis.insert(0);
    s.runtime->selection.pmis.insert(1);
    EXPECT_FALSE(deleteSelectedMarkups(s));
    EXPECT_EQ(selected(s), (std::vector<int>{0, 1})) << "the selection stays";
    EXPECT_EQ(s.markup->markups.size(), 1u);

    s.runtime->selection.pmis.insert(2);
    EXPECT_TRUE(deleteSelectedMarkups(s));
    EXPECT_TRUE(s.markup->markups.empty());
    EXPECT_TRUE(bvxglutils::pmicolumns::markupKeys(*s.pmi).empty());
    EXPECT_TRUE(selected(s).empty());
    EXPECT_FALSE(deleteSelectedMarkups(s)) << "nothing selected";
}

} // namespace
