// The annotation tree's model: nodes listed when PMI lie below them, groups per node, boxes from
// the live visibility bits, and what clicking a box of a node, group, PMI or selected PMI does.
#include "AnnotationModel.h"

#include "data/PMIRecords.h"
#include "data/SCPmi.h"
#include "data/SCSceneTopo.h"
#include "testsupport/DocumentBuilder.h"

#include <gtest/gtest.h>

namespace {

using namespace bvxpmi;

// Root with part A (a note, two dimensions) and sub-assembly S holding part B (a reference
// plane, a section) and an empty part C; PMI keys as given (one far above 65536).
struct Tree {
    Tree()
    {
        root = b.addNode(L"Root");
        a = b.addNode(L"A", root);
        s = b.addNode(L"S", root);
        bNode = b.addNode(L"B", s);
        c = b.addNode(L"C", s);
        topo = b.doc().topo;
        add(a, 0, 0);
        add(a, 1, 3);
        add(a, 70001, 3);
        add(bNode, 2, 15);
        add(bNode, 3, 17);
        model.build(*topo, pmi, root);
        bits.assign(70002, false);
    }
    void add(int node, int key, int type)
    {
        pmi.pmis.insert(key, std::make_shared<bvxsg::TessPMI>(bvxsg::PMI::PMIType(type)), nullptr);
        pmi.nodePmis.addChild(node, key);
    }
    bvxtest::DocumentBuilder b;
    int root, a, s, bNode, c;
    std::shared_ptr<bvxsg::SCSceneTopo> topo;
    bvxsg::SCPmi pmi;
    AnnotationModel model;
    std::vector<bool> bits;
};

TEST(AnnotationModel, ListsNodesWithPmiBelowAndGroupsEach)
{
    Tree t;
    EXPECT_EQ(t.model.listedChildren(t.root), (std::vector<int>{t.a, t.s}));
    EXPECT_EQ(t.model.listedChildren(t.s), std::vector<int>{t.bNode});   // C has none
    ASSERT_EQ(t.model.groupsOf(t.a).size(), 2u);
    EXPECT_EQ(t.model.group(t.model.groupsOf(t.a)[1]).pmis, (std::vector<int>{1, 70001}));
    ASSERT_EQ(t.model.groupsOf(t.bNode).size(), 1u);   // the section is in no group
    EXPECT_EQ(t.model.pmisBelow(ItemKind::Node, t.root), (std::vector<int>{0, 1, 70001, 2}));
}

TEST(AnnotationModel, BoxClicksOnNodeGroupPmiAndSelection)
{
    Tree t;
    const int dims = t.model.groupsOf(t.a)[1];
    struct Step {
        const char* what;
        ItemKind kind;
        int key;
        std::vector<int> selected;
        std::vector<int> nowVisible;   // after the click
        int rootBox, dimsBox;
    };
    const Step steps[] = {
        {"a hidden PMI shown", ItemKind::Pmi, 70001, {}, {70001}, BOX_MIXED, BOX_MIXED},
        {"a partly visible group: all shown", ItemKind::Group, dims, {}, {1, 70001}, BOX_MIXED, BOX_VISIBLE},
        {"clicked again: all hidden", ItemKind::Group, dims, {}, {}, BOX_HIDDEN, BOX_HIDDEN},
        {"the root: everything shown", ItemKind::Node, t.root, {}, {0, 1, 2, 70001}, BOX_VISIBLE, BOX_VISIBLE},
        {"a selected PMI takes the selection", ItemKind::Pmi, 0, {0, 2, 70001}, {1}, BOX_MIXED, BOX_MIXED},
        {"a PMI outside the selection alone", ItemKind::Pmi, 1, {0, 2}, {}, BOX_HIDDEN, BOX_HIDDEN},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        t.model.computeStates(t.bits);
        applyVisibility(t.bits, boxClick(t.model, s.kind, s.key, t.bits, s.selected));
        std::vector<int> visible;
        for (int k : {0, 1, 2, 3, 70001})
            if (t.bits[std::size_t(k)])
                visible.push_back(k);
        EXPECT_EQ(visible, s.nowVisible);
        t.model.computeStates(t.bits);
        EXPECT_EQ(t.model.boxOf(ItemKind::Node, t.root, t.bits), s.rootBox);
        EXPECT_EQ(t.model.boxOf(ItemKind::Group, dims, t.bits), s.dimsBox);
    }
    // Keys beyond the bits change nothing and show an empty box.
    std::vector<bool> few(2, true);
    applyVisibility(few, BoxChange{{70001}, false});
    EXPECT_EQ(few, std::vector<bool>(2, true));
    EXPECT_EQ(t.model.boxOf(ItemKind::Pmi, 70001, few), BOX_HIDDEN);
}

} // namespace
