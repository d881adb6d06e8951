// The comparer on the test kit: its status for each way a comparison can end, the result
// scene with one node per group, and which result document each call answers.
#include "DocComparer.h"
#include "Strings.h"
#include "TestSupport.h"
#include "data/NULLDeleter.h"
#include "framework/SchemaOf.h"

#include "bvxcad/testing.h"
#include "data/SCFactory.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

namespace {

using bvxcad::testing::FakeKit;
using bvxcad::testing::ModelBuilder;

// A model of one part, or an assembly of two.
std::shared_ptr<const bvxcad::ModelFile> model(bool assembly)
{
    ModelBuilder b;
    bvxcad::Occurrence& root = b.root(assembly ? "Asm" : "Part");
    bvxcad::Occurrence& holder = assembly ? b.child(root, "Son") : root;
    b.box(b.item(b.part(holder), bvxcad::ItemKind::Brep), {0, 0, 0}, {1, 1, 1});
    if (assembly)
        b.child(root, "Other");
    return b.build();
}

// A group item of the result: `triangles` triangles in the z = 0 plane.
void group(ModelBuilder& b, bvxcad::RepItem& groups, std::uint32_t key, const char* name, int triangles)
{
    bvxcad::RepItem& g = b.childItem(groups, bvxcad::ItemKind::PolyBrep, name);
    g.groupKey = key;
    g.graphics.style = b.colourStyle(key == 1 ? bvxcad::Vec3{0.6, 0.6, 0.6} : bvxcad::Vec3{0, 1, 0});
    bvxcad::Tess3D& t = b.tess(g);
    bvxcad::TessFace face;
    face.sizes = {std::uint32_t(triangles)};
    for (int i = 0; i < triangles; ++i) {
        const double x = i;
        t.coords.insert(t.coords.end(), {x, 0, 0, x + 1, 0, 0, x, 1, 0});
        t.normals.insert(t.normals.end(), {0, 0, 1, 0, 0, 1, 0, 0, 1});
        for (std::uint32_t k = 0; k < 3; ++k)
            t.indices.insert(t.indices.end(), {std::uint32_t(i * 3) + k, std::uint32_t(i * 3) + k});
    }
    t.faces.push_back(face);
}

// A comparison result with unchanged and added faces, and a removed group without any.
std::shared_ptr<const bvxcad::ModelFile> comparison()
{
    ModelBuilder b;
    bvxcad::PartDefinition& holder = b.part(b.prototype("holder"));
    bvxcad::RepItem& root = b.item(holder, bvxcad::ItemKind::Set, "Comparison");
    bvxcad::RepItem& groups = b.childItem(root, bvxcad::ItemKind::Set, "Groups");
    group(b, groups, 1, "Unchanged", 2);
    group(b, groups, 2, "Removed", 0);
    group(b, groups, 3, "Added Material", 1);
    b.model().comparison = &root;
    return b.build();
}

class CompareTest : public ::testing::Test {
protected:
    CompareTest() : comparer(bvxsg::borrowed(kit), L"/nowhere/Lang")
    {
        kit.addFile("/m/part.step", model(false));
        kit.addFile("/m/part2.step", model(false));
        kit.addFile("/m/asm.step", model(true));
        kit.addFile("/m/asm.SLDPRT", model(true));
        kit.addFailure("/m/broken.step", {bvxcad::Status::ReadFailed, "broken"});
    }
    std::shared_ptr<bvx::IDocument> compare(const wchar_t* a, const wchar_t* b)
    {
        status = static_cast<bvximp::IDocComparer::Status>(-99);
        return comparer.doComparision(bvxsg::createFactory(), a, b, &recorder, status);
    }

    FakeKit kit;
    bvxcadbridge::DocComparer comparer;
    cbtest::RecordingStatus recorder;
    bvximp::IDocComparer::Status status = bvximp::IDocComparer::SUCCESS;
};

TEST_F(CompareTest, EachWayOfEndingHasItsStatus)
{
    kit.setComparison(comparison());
    struct Case {
        const wchar_t *a, *b;
        int status;
    };
    const Case cases[] = {
        {L"/m/broken.step", L"/m/part.step", -3}, {L"/m/part.step", L"/m/missing.step", -2},
        {L"/m/part.step", L"/m/asm.step", 1},     {L"/m/asm.step", L"/m/part.step", 2},
        {L"/m/asm.SLDPRT", L"/m/part.step", 0},   {L"/m/part.step", L"/m/part2.step", 0},
    };
    for (const Case& c : cases) {
        compare(c.a, c.b);
        EXPECT_EQ(status, c.status) << bvxsys::toUtf8(c.a) << " " << bvxsys::toUtf8(c.b);
    }
    // Both files are read with the import's defaults and the language folder for fonts.
    EXPECT_EQ(kit.lastOptions().quality, 2);
    ASSERT_EQ(kit.lastOptions().fontFolders.size(), 1u);
    EXPECT_EQ(kit.lastOptions().fontFolders[0], "/nowhere/Lang");

    // A kit that gives no result model.
    kit.setComparison(nullptr, {bvxcad::Status::ReadFailed, "no"});
    compare(L"/m/part.step", L"/m/part2.step");
    EXPECT_EQ(status, -1);
    EXPECT_EQ(recorder.progress.back(), 99);
}

TEST_F(CompareTest, TheResultSceneHasARootAndANodePerNonEmptyGroup)
{
    kit.setComparison(comparison());
    std::shared_ptr<bvx::IDocument> doc = compare(L"/m/part.step", L"/m/part2.step");
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(doc);
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(*doc);
    auto res = bvx::schema<bvxsg::SCSceneRes>(*doc);
    auto info = bvx::schema<bvxsg::SCInfo>(*doc);
    ASSERT_EQ(topo->nodes.size(), 3);
    EXPECT_STREQ(topo->nodes.getValue(0).name(), L"Comparison");
    EXPECT_STREQ(topo->nodes.getValue(1).name(), L"Unchanged Material");
    EXPECT_STREQ(topo->nodes.getValue(2).name(), L"Added Material");
    EXPECT_EQ(topo->nodeTree.getValue(0), (std::vector<int>{1, 2}));
    EXPECT_GE(res->meshPrimitives.size(), 2);
    // Every node has a box; the groups' boxes hold their faces.
    for (int node = 0; node < 3; ++node) {
        const int box = topo->nodeBox.getValue(node);
        ASSERT_GE(box, 0);
        EXPECT_TRUE(res->boxes.getValue(box).valid) << node;
    }
    const bvxsg::BBox& added = res->boxes.getValue(topo->nodeBox.getValue(2));
    EXPECT_NEAR(added.max[0] - added.min[0], 1e-3, 1e-6);   // 1 mm in metres
    EXPECT_GT(info->tolerance, 0);
    EXPECT_FALSE(std::dynamic_pointer_cast<bvximp::IDocument>(doc)->isLoaded());
    EXPECT_EQ(kit.calls().exportPrc, 1);
}

TEST_F(CompareTest, AFailedComparisonAnswersTheLastResult)
{
    kit.setComparison(comparison());
    std::shared_ptr<bvx::IDocument> first = compare(L"/m/part.step", L"/m/part2.step");
    ASSERT_EQ(status, 0);
    EXPECT_EQ(compare(L"/m/part.step", L"/m/missing.step"), first);
    EXPECT_EQ(status, -2);
    EXPECT_EQ(compare(L"/m/part.step", L"/m/asm.step"), first);
    EXPECT_EQ(status, 1);
    // A new result replaces it; cleared, nothing is answered.
    std::shared_ptr<bvx::IDocument> second = compare(L"/m/part2.step", L"/m/part.step");
    EXPECT_NE(second, first);
    comparer.clearData();
    EXPECT_FALSE(compare(L"/m/broken.step", L"/m/part.step"));
    EXPECT_EQ(status, -3);
}

// A kit whose reads first wait for the reader, and answer a model of their own each time.
class WaitingKit : public FakeKit {
public:
    bvxcad::Result load(const std::filesystem::path&, const bvxcad::LoadOptions&, bvxcad::Progress* progress,
                        std::shared_ptr<const bvxcad::ModelFile>& out) override
    {
        if (progress)
            progress->title("Waiting for another file to finish reading");
        out = model(false);
        read.push_back(out);
        return {};
    }
    std::vector<std::weak_ptr<const bvxcad::ModelFile>> read;
};

TEST(CompareWithAWaitingReader, SaysThatItWaitsAndReleasesTheModelsWithTheResult)
{
    WaitingKit kit;
    kit.setComparison(comparison());
    bvxcadbridge::DocComparer comparer(bvxsg::borrowed(kit), L"/nowhere/Lang");
    cbtest::RecordingStatus recorder;
    bvximp::IDocComparer::Status status = bvximp::IDocComparer::SUCCESS;
    ASSERT_TRUE(comparer.doComparision(bvxsg::createFactory(), L"/m/a.step", L"/m/b.step", &recorder, status));
    ASSERT_EQ(status, 0);
    ASSERT_GE(recorder.texts.size(), 2u);
    EXPECT_EQ(recorder.texts[0], bvxcadbridge::text(bvxcadbridge::S_WAITING) + L"a.step");
    EXPECT_EQ(recorder.texts[1], bvxcadbridge::text(bvxcadbridge::S_WAITING) + L"b.step");
    // Kept with the result, released with it.
    ASSERT_EQ(kit.read.size(), 2u);
    EXPECT_FALSE(kit.read[0].expired());
    comparer.clearData();
    EXPECT_TRUE(kit.read[0].expired());
    EXPECT_TRUE(kit.read[1].expired());
    // A comparison that ends early releases what it read at once.
    kit.setComparison(nullptr, {bvxcad::Status::ReadFailed, "no"});
    comparer.doComparision(bvxsg::createFactory(), L"/m/a.step", L"/m/b.step", &recorder, status);
    EXPECT_EQ(status, -1);
    ASSERT_EQ(kit.read.size(), 4u);
    EXPECT_TRUE(kit.read[2].expired());
}

} // namespace
