// Isolating one node for an item picture, and the overlay switch around the pictures.
#include "plugins/packagewriter/core/PictureSetup.h"

#include "data/SCInfo.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "framework/IDocument.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCMeasure.h"
#include "testsupport/DocumentBuilder.h"

#include <gtest/gtest.h>

namespace {

// Root 0 > A 1 > (A1 2 > A11 3, A2 4); Root > B 5.
struct Tree {
    // The numbers in the tree above are node keys, which the builder hands out in the order of the
    // addNode calls; moving a call changes the keys the tests rely on.
    bvxtest::TestDocument d;
    Tree()
    {
        bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Records);
        const int root = b.addNode(L"Root");
        const int a = b.addNode(L"A", root);
        const int a1 = b.addNode(L"A1", a);
        b.addNode(L"A11", a1);
        b.addNode(L"A2", a);
        b.addNode(L"B", root);
        // isolateNode refuses to work with an empty transform column, so all six nodes get an
        // entry, even though none of them is moved.
        for (int n = 0; n < 6; ++n)
            b.setUnsetTransform(n);
        d = b.build();
        // Node 1 starts hidden and the PMI bits start on, so the tests see isolateNode change bits
        // both ways.
        d.rt->visibility.nodeVisible.assign(6, true);
        d.rt->visibility.nodeVisible[1] = false;
        d.rt->visibility.pmiVisible.assign(3, true);
    }
};

// Lists the positions of the set bits in ascending order: {true, false, true} gives {0, 2}.
std::vector<int> shown(const std::vector<bool>& bits)
{
    std::vector<int> keys;
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (bits[i])
            keys.push_back(static_cast<int>(i));
    return keys;
}

TEST(IsolateNode, ShowsThePathTheNodeAndItsSubtreeAndNoPmi)
{
    const struct {
        int node;
        std::vector<int> shown;
    } cases[] = {
        {0, {0, 1, 2, 3, 4, 5}}, // the root: everything, hidden nodes too
        {2, {0, 1, 2, 3}},       // path, node and child
        {3, {0, 1, 2, 3}},       // a leaf two levels down: the root, its path and itself
        {5, {0, 5}},
    };
    for (const auto& c : cases) {
        // isolateNode writes into the tree's visibility bits, so each case needs a fresh tree.
        Tree t;
        EXPECT_TRUE(bvxpkg::isolateNode(t.d.topo, t.d.info, t.d.rt, t.d.scene->transforms, c.node)) << c.node;
        EXPECT_EQ(shown(t.d.rt->visibility.nodeVisible), c.shown) << c.node;
        EXPECT_TRUE(shown(t.d.rt->visibility.pmiVisible).empty()) << c.node;
    }
}

TEST(IsolateNode, RefusesWhatItCannotIsolateAndIgnoresKeysBeyondTheBits)
{
    {
        Tree t;
        // With three bits left, the path to node 3 is 0, 1, 2 and the node's own key has no bit.
        // The call still succeeds and must not lengthen the vector, or 3 would show up in the
        // list.
        t.d.rt->visibility.nodeVisible.resize(3);
        EXPECT_TRUE(bvxpkg::isolateNode(t.d.topo, t.d.info, t.d.rt, t.d.scene->transforms, 3));
        EXPECT_EQ(shown(t.d.rt->visibility.nodeVisible), (std::vector<int>{0, 1, 2}));
    }
    const bvxsg::Container<int, bvxsg::Transform> none;
    // One key below the range, the first key after the last node 5, and one far beyond it.
    const auto cases = {-1, 6, 42};
    for (int node : cases) {
        Tree t;
        const auto before = t.d.rt->visibility.nodeVisible;
        EXPECT_FALSE(bvxpkg::isolateNode(t.d.topo, t.d.info, t.d.rt, t.d.scene->transforms, node)) << node;
        // A refusal leaves the bits as they were, including the hidden node 1.
        EXPECT_EQ(t.d.rt->visibility.nodeVisible, before);
    }
    Tree t;
    const auto before = t.d.rt->visibility.nodeVisible;
    // Each call takes away one input and keeps a valid node. One tree serves all three, since a
    // single comparison at the end shows that none of them touched a bit.
    EXPECT_FALSE(bvxpkg::isolateNode(t.d.topo, t.d.info, t.d.rt, none, 2)) << "no transforms";
    EXPECT_FALSE(bvxpkg::isolateNode(nullptr, t.d.info, t.d.rt, t.d.scene->transforms, 2)) << "no topology";
    EXPECT_FALSE(bvxpkg::isolateNode(t.d.topo, t.d.info, nullptr, t.d.scene->transforms, 2)) << "no runtime";
    EXPECT_EQ(t.d.rt->visibility.nodeVisible, before);
}

TEST(ImageOverlaySwitch, SwitchesOffAndPutsBackExactlyWhatWasOn)
{
    // The pair with both off matters as much as the others: restore must not turn on an overlay
    // that was off before.
    const struct {
        bool clipping, measure;
    } cases[] = {{true, false}, {false, true}, {true, true}, {false, false}};
    for (const auto& c : cases) {
        bvx::DocumentImpl doc;
        auto clipping = std::make_shared<bvxgl::SCClipping>();
        auto measure = std::make_shared<bvxgl::SCMeasure>();
        clipping->clippingOn = c.clipping;
        measure->shown = c.measure;
        doc.setSchema(bvxsg::SID_CLIPPING, clipping);
        doc.setSchema(bvxsg::SID_MEASURE, measure);
        // The switch remembers the earlier state between the two calls, so the same object has to
        // do both, switchOff first.
        bvxpkg::ImageOverlaySwitch overlays;
        overlays.switchOff(doc);
        EXPECT_FALSE(clipping->clippingOn);
        EXPECT_FALSE(measure->shown);
        overlays.restore(doc);
        EXPECT_EQ(clipping->clippingOn, c.clipping);
        EXPECT_EQ(measure->shown, c.measure);
    }
    // A document without either schema passes through both calls, and restore must not create the
    // clipping schema on the way.
    bvx::DocumentImpl empty;
    bvxpkg::ImageOverlaySwitch overlays;
    overlays.switchOff(empty);
    overlays.restore(empty);
    EXPECT_FALSE(empty.getSchema(bvxsg::SID_CLIPPING));
}

} // namespace
