#include "BomFixtures.h"

#include "bommodel/BOMUtils.h"

#include <gtest/gtest.h>

#include <stdexcept>

using bomtest::describe;
using bomtest::makeTopology;

namespace {

bomtest::TreeSpec loneRoot()
{
    return bomtest::TreeSpec{{L"Root"}, {}, {}};
}

// Broken data: a back edge from node 1 to the root, a negative child and a child outside the
// node column; the instance groups cover no node.
bomtest::TreeSpec brokenTree()
{
    return bomtest::TreeSpec{{L"A", L"B", L"C"}, {{0, {1, -3, 99}}, {1, {2, 0}}}, {}};
}

struct BuildCase
{
    const char* tree;
    int strategy;
    const wchar_t* expected;
};

bomtest::TreeSpec treeNamed(const std::string& name)
{
    if (name == "assembly")
        return bomtest::assembly();
    if (name == "lone root")
        return loneRoot();
    if (name == "parts")
        return bomtest::multiBodyParts();
    return brokenTree();
}

class BomStrategies : public testing::TestWithParam<BuildCase>
{
};

TEST_P(BomStrategies, BuildsTheEntriesOfTheStrategy)
{
    const BuildCase& c = GetParam();
    auto topo = makeTopology(treeNamed(c.tree));
    auto bom = std::make_shared<bvxsg::SCBom>(topo);
    bom->strategy = c.strategy;
    bvxsgutils::BOMUtils::createBOM(topo, bom, 0);
    EXPECT_EQ(describe(*bom), c.expected);
    EXPECT_EQ(bomtest::brokenInvariant(*bom), "");
}

INSTANTIATE_TEST_SUITE_P(
    TreeByStrategy, BomStrategies,
    testing::Values(
        // Leaves merge by instance group, never by name; named after the first reached.
        BuildCase{"assembly", bvxsg::PART, L"Bolt{2,6} Plate{3} Bolt{7}"},
        // The root's children; the deeper Bolt instance does not add to a top entry.
        BuildCase{"assembly", bvxsg::TOP, L"SubA{1,4} Bolt{7}"},
        BuildCase{"assembly", bvxsg::ASSMB, L"SubA{1,4} Frame{5}"},
        BuildCase{"assembly", bvxsg::PRODUCTSTRUCT,
                  L"SubA{1} Bolt{2} Plate{3} SubA{4} Frame{5} Bolt{6} Bolt{7}"},
        BuildCase{"assembly", bvxsg::ALL, L"SubA{1,4} Bolt{7} Bolt{2,6} Plate{3} Frame{5}"},
        BuildCase{"assembly", 5, L""},
        BuildCase{"assembly", -1, L""},
        // A part of several bodies is one entry, named after the part, not its first placement.
        BuildCase{"parts", bvxsg::PART, L"Bolt M8{1,4} Gear z24{7,9} Axis{10}"},
        BuildCase{"parts", bvxsg::TOP, L"Bolt M8{1,4} Gear z24{7} Frame{8} Axis{10}"},
        // A part's bodies do not make it a sub-assembly.
        BuildCase{"parts", bvxsg::ASSMB, L"Frame{8}"},
        // The structure lists each node under its own name.
        BuildCase{"parts", bvxsg::PRODUCTSTRUCT,
                  L"Bolt 1{1} Bolt M8{2} Bolt M8{3} Bolt 2{4} Bolt M8{5} Bolt M8{6} Drive gear{7} Frame{8} "
                  L"Idler gear{9} Axis{10}"},
        BuildCase{"parts", bvxsg::ALL,
                  L"Bolt M8{1,4} Gear z24{7,9} Frame{8} Axis{10} Bolt M8{2,5} Bolt M8{3,6}"},
        BuildCase{"lone root", bvxsg::PART, L"Root{0}"},
        BuildCase{"lone root", bvxsg::TOP, L""},
        BuildCase{"lone root", bvxsg::ASSMB, L""},
        BuildCase{"lone root", bvxsg::PRODUCTSTRUCT, L""},
        BuildCase{"lone root", bvxsg::ALL, L""},
        // The walk ends despite the cycle; keys outside the node column give no entry.
        BuildCase{"broken", bvxsg::PART, L"C{2}"},
        BuildCase{"broken", bvxsg::TOP, L"B{1}"},
        BuildCase{"broken", bvxsg::ASSMB, L"B{1}"},
        BuildCase{"broken", bvxsg::PRODUCTSTRUCT, L"B{1} C{2}"},
        BuildCase{"broken", bvxsg::ALL, L"B{1} C{2} A{0}"}),
    [](const testing::TestParamInfo<BuildCase>& info) {
        std::string name = std::string(info.param.tree) + "_" + std::to_string(info.param.strategy + 1);
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

TEST(BomBuild, BodiesOfAPartPointAtThePartsEntry)
{
    auto topo = makeTopology(bomtest::multiBodyParts());
    auto bom = std::make_shared<bvxsg::SCBom>(topo);
    bvxsgutils::BOMUtils::createBOM(topo, bom, 0);
    for (int body : {2, 3, 5, 6})
        EXPECT_EQ(bom->entryOf(body), 0) << body;
    EXPECT_EQ(bom->entryOf(8), -1);
    // A build at another level leaves no such note behind.
    bvxsgutils::BOMUtils::rebuild(topo, bom, 0, bvxsg::TOP);
    EXPECT_EQ(bom->entryOf(2), -1);
}

TEST(BomBuild, SecondBuildWithoutCleanupAddsToTheFirst)
{
    auto topo = makeTopology(bomtest::assembly());
    auto bom = std::make_shared<bvxsg::SCBom>(topo);
    bvxsgutils::BOMUtils::createBOM(topo, bom, 0);
    bvxsgutils::BOMUtils::createBOM(topo, bom, 0);
    // Grouped leaves join their entry again; a leaf without a group opens a second entry.
    EXPECT_EQ(describe(*bom), L"Bolt{2,6,2,6} Plate{3} Bolt{7} Plate{3} Bolt{7}");

    bom->cleanup();
    EXPECT_EQ(bom->entryCount(), 0);
    EXPECT_EQ(bom->nodeEntries.size(), 9);
    for (int slot : bom->nodeEntries)
        EXPECT_EQ(slot, -1);
    bvxsgutils::BOMUtils::createBOM(topo, bom, 0);
    EXPECT_EQ(describe(*bom), L"Bolt{2,6} Plate{3} Bolt{7}");
}

TEST(BomBuild, RebuildReplacesTheListAndKeepsTheSwitches)
{
    auto topo = makeTopology(bomtest::assembly());
    auto bom = std::make_shared<bvxsg::SCBom>(topo);
    bom->withAttributes = 0;
    bom->pdfOutput = 1;
    bvxsgutils::BOMUtils::createBOM(topo, bom, 0);
    bvxsgutils::BOMUtils::rebuild(topo, bom, 0, bvxsg::TOP);
    EXPECT_EQ(bom->strategy, bvxsg::TOP);
    EXPECT_EQ(describe(*bom), L"SubA{1,4} Bolt{7}");
    EXPECT_EQ(bom->entryOf(2), -1);
    EXPECT_EQ(bom->withAttributes, 0);
    EXPECT_EQ(bom->pdfOutput, 1);
}

TEST(BomBuild, EntryHelpersCheckTheirKeys)
{
    auto topo = makeTopology(bomtest::assembly());
    auto bom = std::make_shared<bvxsg::SCBom>(topo);
    int entry = 42;
    EXPECT_EQ(bvxsgutils::BOMUtils::find(topo, bom, 2, entry), 0);
    EXPECT_EQ(bvxsgutils::BOMUtils::find(topo, bom, 500, entry), 0);   // beyond the groups
    bvxsgutils::BOMUtils::addNewBomEntry(topo, bom, 2, 0);
    EXPECT_EQ(bvxsgutils::BOMUtils::find(topo, bom, 6, entry), 1);
    EXPECT_EQ(entry, 0);
    bvxsgutils::BOMUtils::addNewBomEntry(topo, bom, 123, 1);           // no such node
    EXPECT_EQ(bom->entryCount(), 1);
    EXPECT_THROW(bvxsgutils::BOMUtils::modifyBomEntry(bom, 6, 1), std::out_of_range);
    EXPECT_EQ(describe(*bom), L"Bolt{2}");
    EXPECT_EQ(bom->entryOf(-1), -1);
    EXPECT_EQ(bom->entryOf(1000), -1);
}

TEST(BomBuild, CopyIsDeepAndKeepsTheTypeId)
{
    auto topo = makeTopology(bomtest::assembly());
    auto bom = std::make_shared<bvxsg::SCBom>(topo);
    bvxsgutils::BOMUtils::createBOM(topo, bom, 0);
    bvxsg::SCBom copy = bom->snapshot();
    bom->cleanup();
    EXPECT_EQ(copy.type(), bvxsg::SCBom::BOM);
    EXPECT_EQ(copy.type(), 17675);
    EXPECT_EQ(bvxsg::SCBom::TYPE, 17675);
    EXPECT_EQ(describe(copy), L"Bolt{2,6} Plate{3} Bolt{7}");
    EXPECT_EQ(copy.entryOf(6), 0);
}

struct LevelCase
{
    const char* name;
    bomtest::TreeSpec tree;
    int expected;   // added to a count that starts at 5
};

TEST(BomLevels, DeepestRowLevelOfTheTree)
{
    const std::vector<LevelCase> cases = {
        {"flat: root with leaves", {{L"R", L"a", L"b", L"c"}, {{0, {1, 2, 3}}}, {}}, 1},
        // 0-1-2-3: rows at levels 0, 1 and 2 (the count of nodes with children, as before).
        {"chain", {{L"R", L"a", L"b", L"c"}, {{0, {1}}, {1, {2}}, {2, {3}}}, {}}, 2},
        // Two sub-assemblies side by side add no column each: the deepest row is at level 2.
        {"branching", {{L"R", L"a", L"b", L"c", L"d", L"e"}, {{0, {1}}, {1, {2, 3}}, {2, {4}}, {3, {5}}}, {}}, 2},
        {"assembly", bomtest::assembly(), 2},
        {"lone root", {{L"R"}, {{0, {}}}, {}}, 0},
        {"cycle", {{L"R", L"a"}, {{0, {1}}, {1, {0}}}, {}}, 1},
    };
    for (const LevelCase& c : cases) {
        auto topo = makeTopology(c.tree);
        int count = 5;
        std::vector<int> scratch;
        bvxsgutils::BOMUtils::getLevelofTree(count, topo, scratch);
        EXPECT_EQ(count, 5 + c.expected) << c.name;
    }

    int count = 3;
    std::vector<int> scratch;
    std::shared_ptr<bvxsg::SCSceneTopo> none;
    bvxsgutils::BOMUtils::getLevelofTree(count, none, scratch);
    auto empty = std::make_shared<bvxsg::SCSceneTopo>();
    bvxsgutils::BOMUtils::getLevelofTree(count, empty, scratch);
    EXPECT_EQ(count, 3);
}

} // namespace
