// The test doubles keep the kit's contracts, so back-end tests built on them mean something.
#include "bvxcad/testing.h"

#include <gtest/gtest.h>

#include <set>

namespace bvxcad::testing {
namespace {

TEST(CadkitBuilder, BoxKeepsTheOrderingContract)
{
    ModelBuilder b;
    Occurrence& root = b.root("root");
    RepItem& item = b.item(b.part(root, "p"), ItemKind::Brep);
    b.box(item, {0, 0, 0}, {1, 2, 3}, b.colourStyle({1, 0, 0}));
    auto m = b.build();
    ASSERT_EQ(item.brep->faces.size(), 6u);
    ASSERT_EQ(item.brep->edges.size(), 12u);
    ASSERT_EQ(item.tess->faces.size(), 6u);
    std::set<const Edge*> seen;
    std::vector<std::size_t> wires;
    for (std::size_t f = 0; f < 6; ++f) {
        std::size_t fresh = 0;
        // Adds 1 only when the edge is met for the first time. Two faces share each edge, and its
        // wire is expected just in the first of them.
        for (const CoEdge& c : item.brep->connexes[0].shells[0].faces[f]->loops[0].coedges)
            fresh += seen.insert(c.edge).second;
        EXPECT_EQ(item.tess->faces[f].wireSizes.size(), fresh);
        wires.push_back(fresh);
        EXPECT_EQ(item.tess->faces[f].styles[0], 0);
    }
    // The first two faces share no edge and bring 4 each, the next two find half of theirs already
    // seen, and the last two find all of them: 12 in total, one per edge.
    EXPECT_EQ(wires, (std::vector<std::size_t>{4, 4, 2, 2, 0, 0}));
    EXPECT_EQ(m->graphics.colours.size(), 1u);
}

TEST(CadkitBuilder, InstancesListTheirPrototypesSonsAndPart)
{
    ModelBuilder b;
    Occurrence& root = b.root("root");
    Occurrence& proto = b.prototype("sub");
    Occurrence& leaf = b.child(proto, "leaf");
    PartDefinition& part = b.part(leaf, "leafpart");
    Occurrence& i1 = b.instance(root, proto, "i1");
    Occurrence& i2 = b.instance(root, proto, "i2");
    Occurrence& partProto = b.prototype("p");
    b.part(partProto, "shared");
    Occurrence& j = b.instance(root, partProto, "j");
    auto m = b.build();
    // Sons are compared as pointers, so an instance has to list the prototype's own leaf and not a
    // copy of it.
    EXPECT_EQ(i1.sons, proto.sons);
    EXPECT_EQ(i2.sons.at(0)->part, &part);
    EXPECT_EQ(j.part, partProto.part);
    // The prototypes "sub" and "p" must stay out of the roots, or they would appear in the tree
    // beside their instances.
    EXPECT_EQ(m->roots.size(), 1u);
    EXPECT_NE(i1.id, i2.id);
}

TEST(CadkitCascade, ShownBothOwnStyleAndLayerWin)
{
    GraphicsTables g;
    g.styles.resize(2);
    g.styles[1].colour = 7;
    Cascade parent;
    parent.layer = 3;
    Entity e;
    e.graphics.style = 1;
    e.graphics.shown = false;
    // The table is what turns style 1 into colour 7. Layer 3 comes down from the parent, as the
    // entity sets none.
    Cascade c = cascade(parent, e, &g);
    EXPECT_FALSE(c.shown);
    EXPECT_EQ(c.styleIndex, 1);
    EXPECT_EQ(c.style.colour, 7);
    EXPECT_EQ(c.layer, 3);
    Entity child;
    child.graphics.layer = 5;
    // No table is passed, so colour 7 has to be carried over from c. The child sets only a layer:
    // 5 replaces 3, while the style and the hidden state stay.
    Cascade d = cascade(c, child);
    EXPECT_FALSE(d.shown);
    EXPECT_EQ(d.styleIndex, 1);
    EXPECT_EQ(d.style.colour, 7);
    EXPECT_EQ(d.layer, 5);
}

class StopAfter : public Progress {
public:
    explicit StopAfter(int n) : m_n(n) { }
    void title(std::string_view) override { }
    void size(std::int64_t) override { }
    void step() override { ++steps; }
    void end() override { ++ends; }
    // Turns true with the n-th step and stays so; with n = 0 it is true before any step.
    bool cancelled() const override { return steps >= m_n; }
    int steps = 0, ends = 0;

private:
    int m_n;
};

TEST(CadkitFakeKit, AnswersRegisteredFilesAndHonoursCancel)
{
    FakeKit kit;
    ModelBuilder b;
    b.root("r");
    auto model = b.build();
    kit.addFile("/m/a.step", model);
    kit.addFailure("/m/b.catpart",
                   {Status::NoReader, "Reading CATIA V5 files needs a reader that is not installed."});
    // More than the 2 steps after which StopAfter cancels, so that load is stopped midway.
    kit.setLoadSteps(5);
    std::shared_ptr<const ModelFile> out;
    LoadOptions opts;
    opts.quality = 3;
    EXPECT_EQ(kit.load("/m/a.step", opts, nullptr, out).status, Status::Ok);
    EXPECT_EQ(out, model);
    EXPECT_EQ(kit.lastOptions().quality, 3);
    EXPECT_EQ(kit.load("/m/b.catpart", {}, nullptr, out).status, Status::NoReader);
    // out still held the model of the first load, so this shows that a failed load clears it.
    EXPECT_FALSE(out);
    EXPECT_EQ(kit.load("/m/missing", {}, nullptr, out).status, Status::ReadFailed);
    StopAfter stop(2);
    EXPECT_EQ(kit.load("/m/a.step", {}, &stop, out).status, Status::Cancelled);
    // Stopping at exactly 2 means the kit asks for cancelling before it goes on to a third step.
    // end() is still owed once after a cancel.
    EXPECT_EQ(stop.steps, 2);
    EXPECT_EQ(stop.ends, 1);
    EXPECT_FALSE(out);
    // Failed and cancelled loads count as calls too.
    EXPECT_EQ(kit.calls().load, 4);
    double d = 0;
    // d starts at 0, so the -1 below must have been written by the kit, together with an Ok
    // status.
    EXPECT_EQ(kit.density(*model, RepItem{}, d).status, Status::Ok);
    EXPECT_EQ(d, -1);
    EXPECT_EQ(kit.compare(*model, *model, 0.001, nullptr, out).status, Status::Unsupported);
}

} // namespace
} // namespace bvxcad::testing
