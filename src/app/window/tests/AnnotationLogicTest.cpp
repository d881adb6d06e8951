// The annotation list's logic: sections are never listed, hiding an entry of a hidden node
// shows the node, the root's check box covers every entry, Shift ranges stop after the upper
// key, and Delete without measurement markups changes nothing.
#include "WindowTestSupport.h"

#include "app/window/AnnotationLogic.h"
#include "data/PMIRecords.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "framework/HintCodes.h"
#include "testsupport/DocumentBuilder.h"

#include <gtest/gtest.h>

namespace {

using bvxview::AnnotationLogic;
using bvxview::CheckState;

struct Doc
{
    Doc()
    {
        bvxtest::DocumentBuilder b;
        root = b.addNode(L"Root");
        part = b.addNode(L"Part", root);
        b.addTriangleStrip(part, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        for (int i = 0; i < 6; ++i)
            notes.push_back(b.addNote(part, L"note" + std::to_wstring(i)));
        auto model = b.build();
        // One section among them: never listed.
        auto section = std::make_shared<bvxsg::TessPMI>(bvxsg::PMI::PMI_SECTION);
        section->setName(L"cut");
        model.pmi->pmis.setValue(notes[3], section);
        model.rt->visibility.pmiVisible.assign(static_cast<std::size_t>(model.pmi->pmis.size()), true);
        fixture = std::make_unique<wintest::Fixture>(std::move(model));
        logic.setDocument(fixture->link);
    }
    std::vector<int> selected() const
    {
        const auto& l = fixture->model.rt->selection.pmis;
        return std::vector<int>(l.begin(), l.end());
    }
    int root = -1, part = -1;
    std::vector<int> notes;
    std::unique_ptr<wintest::Fixture> fixture;
    AnnotationLogic logic;
};

TEST(AnnotationLogic, ListsEveryEntryButSectionsWithIconsByType)
{
    Doc d;
    const auto listed = d.logic.listed();
    EXPECT_EQ(listed, (std::vector<int>{d.notes[0], d.notes[1], d.notes[2], d.notes[4], d.notes[5]}));
    EXPECT_EQ(d.logic.name(d.notes[1]), L"note1");
    const std::pair<int, int> icons[] = {{0, 5}, {2, 8}, {3, 7}, {4, 6}, {5, 10}, {8, 9},
                                         {10, 11}, {13, 3}, {15, 4}, {16, 2}, {1, 0}, {99, 0}};
    for (const auto& [type, icon] : icons)
        EXPECT_EQ(AnnotationLogic::iconFor(type), icon) << type;
}

TEST(AnnotationLogic, HidingAnEntryOfAHiddenNodeShowsTheNode)
{
    Doc d;
    auto& rt = *d.fixture->model.rt;
    rt.visibility.nodeVisible[static_cast<std::size_t>(d.part)] = false;
    d.logic.toggleVisibility(d.notes[0], true);
    EXPECT_EQ(d.logic.check(d.notes[0]), CheckState::Hidden);
    EXPECT_TRUE(rt.visibility.nodeVisible[static_cast<std::size_t>(d.part)]);
    EXPECT_EQ(d.fixture->updater.codes, std::vector<short>{bvx::HINT_11});

    d.logic.toggleVisibility(AnnotationLogic::kRoot, true);  // the root: every entry
    for (int n : d.notes)
        EXPECT_EQ(d.logic.check(n), CheckState::Hidden);
}

TEST(AnnotationLogic, ShiftRangeStopsRightAfterTheUpperKey)
{
    Doc d;
    std::vector<int> order{AnnotationLogic::kRoot};
    for (int key : d.logic.listed())
        order.push_back(key);
    d.logic.click(d.notes[1], false, false, order);
    d.logic.click(d.notes[4], false, true, order);
    EXPECT_EQ(d.selected(), (std::vector<int>{d.notes[1], d.notes[2], d.notes[4]}));
    // The root clears the selection without Ctrl and adds nothing.
    d.logic.click(AnnotationLogic::kRoot, false, false, order);
    EXPECT_TRUE(d.selected().empty());
    EXPECT_EQ(d.fixture->updater.codes.back(), bvx::HINT_VISIBILITY_CHANGED);
}

TEST(AnnotationLogic, DeleteWithoutMeasurementMarkupsKeepsTheSelection)
{
    Doc d;
    d.logic.selectAll({AnnotationLogic::kRoot, d.notes[0], d.notes[1]});
    d.fixture->updater.codes.clear();
    EXPECT_FALSE(d.logic.deleteSelectedMarkups());
    EXPECT_EQ(d.selected().size(), 2u);
    EXPECT_TRUE(d.fixture->updater.codes.empty());
}

} // namespace
