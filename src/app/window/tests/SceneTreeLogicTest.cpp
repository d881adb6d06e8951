// The model tree's logic on the standard assembly and on a 100k-node assembly: visibility
// propagation, selection by click, Ctrl and Shift, missing references, the search and its
// tree shape, and the hint table.
#include "WindowTestSupport.h"

#include "app/window/SceneTreeLogic.h"
#include "data/ExtFile.h"
#include "data/SCExtFile.h"
#include "data/SCInfo.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "framework/HintCodes.h"
#include "testsupport/DocumentBuilder.h"
#include "testsupport/StandardAssembly.h"

#include <gtest/gtest.h>

namespace {

using bvxview::CheckState;
using bvxview::SceneTreeLogic;
using bvxview::TreeHintAction;

class SceneTreeLogicTest : public ::testing::Test
{
protected:
    SceneTreeLogicTest() : f(bvxtest::buildStandardAssembly(bvxtest::GeometryForm::Records, k)) { logic.setDocument(f.link); }
    bool visible(int node) const { return logic.visible(node); }
    std::vector<int> selectedKeys() const
    {
        return std::vector<int>(f.model.rt->selection.nodes.begin(), f.model.rt->selection.nodes.end());
    }

    bvxtest::StandardKeys k;
    wintest::Fixture f;
    SceneTreeLogic logic;
};

TEST_F(SceneTreeLogicTest, UncheckingHidesTheNodeAndEverythingBelowIt)
{
    ASSERT_TRUE(visible(k.subA));
    logic.toggleVisibility(k.subA, {k.root});
    EXPECT_FALSE(visible(k.subA));
    EXPECT_FALSE(visible(k.partA1));
    EXPECT_FALSE(visible(k.partA2));
    EXPECT_TRUE(visible(k.subB));
    EXPECT_TRUE(visible(k.root));
    EXPECT_EQ(f.updater.codes, std::vector<short>{bvx::HINT_ALL_VISIBLE});
}

TEST_F(SceneTreeLogicTest, CheckingANestedNodeShowsItsAncestorsButNotTheirOtherChildren)
{
    logic.toggleVisibility(k.root, {});
    ASSERT_FALSE(visible(k.partA2));
    logic.toggleVisibility(k.partA1, {k.subA, k.root});
    EXPECT_TRUE(visible(k.partA1));
    EXPECT_TRUE(visible(k.subA));
    EXPECT_TRUE(visible(k.root));
    EXPECT_FALSE(visible(k.partA2));
    EXPECT_FALSE(visible(k.subB));
}

TEST_F(SceneTreeLogicTest, UncheckingASelectedNodeChangesEverySelectedNodeButOnlyItsOwnSubtree)
{
    f.model.rt->selection.nodes.insert(k.subB);
    f.model.rt->selection.nodes.insert(k.partA1);
    logic.toggleVisibility(k.subB, {k.root});
    EXPECT_FALSE(visible(k.subB));
    EXPECT_FALSE(visible(k.partB1));
    EXPECT_FALSE(visible(k.partA1));  // selected: its own bit follows
    EXPECT_TRUE(visible(k.subA));
    EXPECT_TRUE(visible(k.partA2));
}

TEST_F(SceneTreeLogicTest, CheckBoxOnlyOnARootWhoseKeyIsZero)
{
    ASSERT_EQ(k.root, 0);
    EXPECT_EQ(logic.check(k.root), CheckState::Shown);
    f.model.info->rootNode = k.subA;
    EXPECT_EQ(logic.check(k.subA), CheckState::None);
    EXPECT_EQ(logic.check(k.partA1), CheckState::Shown);
}

TEST_F(SceneTreeLogicTest, ClickSelectsCtrlTogglesShiftSelectsAKeyRange)
{
    const auto order = logic.depthFirstKeys();
    ASSERT_EQ(order.size(), 6u);
    // Shift with no plain click before: every key from 0 up to the clicked one.
    logic.click(k.partA2, false, true, order);
    std::vector<int> want;
    for (int key : order)
        if (key <= k.partA2)
            want.push_back(key);
    EXPECT_EQ(selectedKeys(), want);

    logic.click(k.subB, false, false, order);
    EXPECT_EQ(selectedKeys(), std::vector<int>{k.subB});
    logic.click(k.partA1, true, false, order);
    EXPECT_EQ(selectedKeys(), (std::vector<int>{k.subB, k.partA1}));
    logic.click(k.partA1, true, false, order);  // Ctrl on a selected node takes it out
    EXPECT_EQ(selectedKeys(), std::vector<int>{k.subB});
    logic.click(k.partA1, true, false, order);  // and back in
    EXPECT_EQ(selectedKeys(), (std::vector<int>{k.subB, k.partA1}));
    EXPECT_EQ(f.updater.codes.size(), 5u);
    EXPECT_EQ(f.updater.codes.back(), bvx::HINT_VISIBILITY_CHANGED);
}

TEST_F(SceneTreeLogicTest, SelectAllTakesEveryShownItem)
{
    logic.selectAll(logic.depthFirstKeys());
    EXPECT_EQ(selectedKeys().size(), 6u);
    EXPECT_EQ(f.updater.codes, std::vector<short>{bvx::HINT_VISIBILITY_CHANGED});
}

TEST(SceneTreeMissing, ClickOnAMissingPartAfterALoadReportsItWithoutSelecting)
{
    bvxtest::DocumentBuilder b;
    const int root = b.addNode(L"Root");
    const int found = b.addNode(L"found", root);
    b.addTriangleStrip(found, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    const int missing = b.addNode(L"missing", root);
    wintest::Fixture f(b.build());
    auto ext = std::make_shared<bvxsg::SCExtFile>();
    bvxsg::ExtFile file;
    file.path = L"/elsewhere/" + std::wstring(100, L'p') + L".prt";
    ext->files.insert(file);
    ext->nodeFile.insert(missing, 0, -1);
    ext->nodeFile.insert(found, -1, -1);
    f.document.setSchema(ext->type(), ext);
    f.model.info->setFile(L"/models/asm/top.stp");

    SceneTreeLogic logic(f.link);
    EXPECT_TRUE(logic.isEmptyNode(missing));
    EXPECT_FALSE(logic.isEmptyNode(found));
    EXPECT_EQ(logic.nodesToExpand(), std::vector<int>{root});
    EXPECT_EQ(logic.click(missing, false, false, logic.depthFirstKeys()), SceneTreeLogic::ClickResult::MissingReference);
    EXPECT_EQ(f.model.topo->insertNode, missing);
    EXPECT_TRUE(f.updater.codes.empty());
    const std::wstring text = logic.missingFileText(missing, L" not found.");
    EXPECT_EQ(text.size(), 93u);
    EXPECT_EQ(text.substr(0, 15), L"/models/asm/ppp");
    EXPECT_EQ(text.substr(15, 3), L"...");
    EXPECT_EQ(text.substr(text.size() - 15), L".prt not found.");
    EXPECT_TRUE(logic.missingFileText(found, L" not found.").empty());

    // While a load still runs the click is an ordinary selection.
    f.states.load = 1;
    EXPECT_EQ(logic.click(missing, false, false, logic.depthFirstKeys()), SceneTreeLogic::ClickResult::Selected);
}

TEST(SceneTreeSearch, MatchesIgnoreCaseAndKeepTheirTreeShape)
{
    bvxtest::DocumentBuilder b;
    const int root = b.addNode(L"Root");
    const int frame = b.addNode(L"Frame_BOLT_set", root);
    const int plate = b.addNode(L"plate", frame);
    const int bolt = b.addNode(L"m8_bolt_12", plate);
    const int other = b.addNode(L"nut", root);
    wintest::Fixture f(b.build());
    SceneTreeLogic logic(f.link);

    const auto matches = logic.search(L"BOLT");
    EXPECT_EQ(matches, (std::vector<int>{frame, bolt}));
    // The unmatched plate between them: the bolt becomes a top-level item of its own.
    const auto forest = logic.matchForest(matches);
    ASSERT_EQ(forest.size(), 2u);
    EXPECT_EQ(forest[0].key, frame);
    EXPECT_EQ(forest[0].parent, -1);
    EXPECT_EQ(forest[1].key, bolt);
    EXPECT_EQ(forest[1].parent, -1);

    const auto under = logic.matchForest({root, other});
    ASSERT_EQ(under.size(), 2u);
    EXPECT_EQ(under[1].parent, 0);  // nut under the matching root

    EXPECT_TRUE(logic.search(L"washer").empty());
}

TEST(SceneTreeBig, HundredThousandNodes)
{
    constexpr int kCount = 100000;
    wintest::Fixture f(wintest::bigAssembly(kCount));
    SceneTreeLogic logic(f.link);
    const auto order = logic.depthFirstKeys();
    EXPECT_EQ(order.size(), static_cast<std::size_t>(kCount));
    EXPECT_TRUE(logic.nodesToExpand().empty());

    const auto bolts = logic.search(L"BOLT_");
    EXPECT_NEAR(static_cast<double>(bolts.size()), kCount * 10.0 / 11.0 / 2.0, 100.0);
    EXPECT_EQ(logic.matchForest(bolts).size(), bolts.size());

    // Hiding the root hides every node; showing a deep part shows its ancestors only.
    logic.toggleVisibility(0, {});
    int shown = 0;
    for (int key : order)
        shown += logic.visible(key) ? 1 : 0;
    EXPECT_EQ(shown, 0);
    const int deep = order.back();
    logic.toggleVisibility(deep, {});
    EXPECT_TRUE(logic.visible(deep));
    EXPECT_FALSE(logic.visible(0));  // no ancestors given: none shown

    logic.click(order[10], false, false, order);
    logic.click(order[20000], false, true, order);
    std::size_t inRange = 0;
    const int lo = std::min(order[10], order[20000]), hi = std::max(order[10], order[20000]);
    for (int key : order)
        inRange += (key >= lo && key <= hi) ? 1 : 0;
    EXPECT_EQ(logic.selectedNodes().size(), inRange);
}

TEST(SceneTreeHints, ActionTable)
{
    struct Row
    {
        short code;
        TreeHintAction action;
    };
    const Row rows[] = {{1, TreeHintAction::Rebuild},       {3, TreeHintAction::Rebuild},
                        {8, TreeHintAction::Rebuild},       {22, TreeHintAction::Rebuild},
                        {23, TreeHintAction::Rebuild},      {9, TreeHintAction::SyncSelection},
                        {5, TreeHintAction::Clear},         {10, TreeHintAction::Repaint},
                        {19, TreeHintAction::Repaint},      {6, TreeHintAction::Nothing},
                        {17807, TreeHintAction::Nothing}};
    for (const Row& r : rows)
        EXPECT_EQ(SceneTreeLogic::actionFor(r.code), r.action) << r.code;
}

} // namespace
