#include "datatools/ExtFileDataDuplicator.h"
#include "datatools/ExtFileEqualTo.h"
#include "datatools/ExtFileStatusFinder.h"

#include "data/SCAttributes.h"
#include "data/SCExtFile.h"
#include "data/SCPmi.h"
#include "data/SCSceneTopo.h"
#include "platform/Limits.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using bvxsgutils::ExtFileDataDuplicator;

// Root 0 with user nodes 1, 2, 3 of file 0; the file was loaded under node 1 as the subtree
// 4 -> {5, 6}.
class ExtFileDataDuplicatorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 7; ++i) {
            bvxsg::Node n;
            n.id = 100 + i;
            n.setName((L"n" + std::to_wstring(i)).c_str());
            topo->nodes.insert(n);
        }
        topo->nodeTree.addChild(0, std::vector<int>{1, 2, 3});
        topo->nodeTree.addChild(1, 4);
        topo->nodeTree.addChild(4, std::vector<int>{5, 6});
        topo->nodeMeshes.addChild(4, std::vector<int>{10, 11});
        topo->nodeFaces.addChild(5, 20);
        topo->nodeBox.insert(4, 7, -1);
        topo->nodeTransform.insert(5, 3, -1);
        topo->nodeMaterial.insert(6, 2, -1);
        pmi->nodePmis.addChild(5, 0);
        attrs->owners.addChild(4, std::vector<int>{0, 1});
        ext->files.insert(bvxsg::ExtFile{L"/models/part.step", bvxsg::ExtFile::EF_LOADED});
        ext->fileNodes.addChild(0, std::vector<int>{1, 2, 3});
    }
    ExtFileDataDuplicator duplicator() { return ExtFileDataDuplicator(topo, ext, attrs, pmi); }
    const std::vector<int>& children(int n) { return topo->nodeTree.getValue(n); }

    std::shared_ptr<bvxsg::SCSceneTopo> topo = std::make_shared<bvxsg::SCSceneTopo>();
    std::shared_ptr<bvxsg::SCExtFile> ext = std::make_shared<bvxsg::SCExtFile>();
    std::shared_ptr<bvxsg::SCAttributes> attrs = std::make_shared<bvxsg::SCAttributes>();
    std::shared_ptr<bvxsg::SCPmi> pmi = std::make_shared<bvxsg::SCPmi>();
};

TEST_F(ExtFileDataDuplicatorTest, CopiesTheSubtreeUnderEveryFurtherUser)
{
    EXPECT_TRUE(duplicator().execute(0));
    ASSERT_EQ(topo->nodes.size(), 13);
    // Depth first in child order: 7 (copy of 4) under 2 with 8, 9; then 10 under 3 with 11, 12.
    EXPECT_EQ(children(2), (std::vector<int>{7}));
    EXPECT_EQ(children(7), (std::vector<int>{8, 9}));
    EXPECT_EQ(children(3), (std::vector<int>{10}));
    EXPECT_EQ(children(10), (std::vector<int>{11, 12}));
    EXPECT_STREQ(topo->nodes.getValue(8).name(), L"n5");
    EXPECT_EQ(topo->nodes.getValue(12).id, 106);

    // Shared geometry, attributes and PMI; copied node columns.
    EXPECT_EQ(topo->nodeMeshes.getValue(7), (std::vector<int>{10, 11}));
    EXPECT_EQ(topo->nodeMeshes.getValue(10), (std::vector<int>{10, 11}));
    EXPECT_EQ(topo->nodeFaces.getValue(11), (std::vector<int>{20}));
    EXPECT_EQ(attrs->owners.getValue(10), (std::vector<int>{0, 1}));
    EXPECT_EQ(topo->nodeBox.getValue(7), 7);
    EXPECT_EQ(topo->nodeTransform.getValue(11), 3);
    EXPECT_EQ(topo->nodeMaterial.getValue(12), 2);
    EXPECT_EQ(topo->nodeMaterial.getValue(10), -1);
    EXPECT_EQ(pmi->nodePmis.getValue(8), (std::vector<int>{0}));
    EXPECT_EQ(pmi->pmiNode.getValue(0), 11);   // the last copy made
    // The source is unchanged.
    EXPECT_EQ(children(1), (std::vector<int>{4}));
    EXPECT_EQ(children(4), (std::vector<int>{5, 6}));

    // Running again appends a second set of copies.
    EXPECT_TRUE(duplicator().execute(0));
    EXPECT_EQ(topo->nodes.size(), 19);
}

TEST_F(ExtFileDataDuplicatorTest, NothingToCopy)
{
    ext->fileNodes.addChild(1, 2);                      // a single user
    ext->fileNodes.addChild(2, std::vector<int>{6, 1}); // first user without a subtree
    EXPECT_FALSE(duplicator().execute(1));
    EXPECT_FALSE(duplicator().execute(2));
    EXPECT_FALSE(duplicator().execute(3));              // no users at all
    EXPECT_FALSE(duplicator().execute(-1));
    EXPECT_FALSE(ExtFileDataDuplicator(nullptr, ext, attrs, pmi).execute(0));
    EXPECT_EQ(topo->nodes.size(), 7);

    // Without attribute and PMI tables the copy still works.
    EXPECT_TRUE(ExtFileDataDuplicator(topo, ext, nullptr, nullptr).execute(0));
    EXPECT_EQ(topo->nodes.size(), 13);
}

// A user node inside the loaded subtree (a file that refers to itself) and a cycle in the tree
// must end with one copy of the original subtree, not run without end.
TEST_F(ExtFileDataDuplicatorTest, SelfReferenceAndCyclesEnd)
{
    ext->fileNodes.addChild(1, std::vector<int>{1, 5});
    EXPECT_TRUE(duplicator().execute(1));
    EXPECT_EQ(topo->nodes.size(), 10);
    EXPECT_EQ(children(5), (std::vector<int>{7}));
    EXPECT_EQ(children(7), (std::vector<int>{8, 9}));

    topo->nodeTree.addChild(6, 4);   // 4 -> 6 -> 4
    EXPECT_TRUE(duplicator().execute(0));
    // Each copy: 4, 5 with the earlier copy 7 -> {8, 9} below it, and 6 without 4 again.
    EXPECT_EQ(topo->nodes.size(), 10 + 2 * 6);
    EXPECT_TRUE(children(15).empty());
}

// Copies are counted against the part limit before any is made: the users times the nodes a
// walk of the loaded subtree makes. A subtree whose levels each hold the next level twice
// (a shared sub-assembly in a sub-assembly ...) is walked once per path and grows by powers of
// two; it is refused with the message, and nothing is added.
TEST_F(ExtFileDataDuplicatorTest, CopiesPastThePartLimitAreRefused)
{
    struct Case {
        const char* name;
        std::uint32_t limit;   // 0: the default
        int levels;            // doubled levels below node 4
        bool copied;
    };
    const Case cases[] = {
        {"two users of three nodes fit in 13", 13, 0, true},
        {"two users of three nodes pass 12", 12, 0, false},
        {"1,023 nodes per user pass 100", 100, 8, false},
        {"2^40 nodes per user pass the default", 0, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        topo = std::make_shared<bvxsg::SCSceneTopo>();
        ext = std::make_shared<bvxsg::SCExtFile>();
        attrs = std::make_shared<bvxsg::SCAttributes>();
        pmi = std::make_shared<bvxsg::SCPmi>();
        SetUp();
        ASSERT_TRUE(bvxsys::RegistryKey::open(bvxsys::kLimitsKey).writeNumber(L"ModelMaxParts", c.limit));
        int below = 5;
        for (int level = 0; level < c.levels; ++level) {
            const int next = topo->nodes.insert(bvxsg::Node());
            topo->nodeTree.addChild(below, std::vector<int>{next, next});
            below = next;
        }
        const int before = topo->nodes.size();
        ExtFileDataDuplicator d = duplicator();
        EXPECT_EQ(d.execute(0), c.copied);
        if (c.copied) {
            EXPECT_EQ(topo->nodes.size(), 13);
            EXPECT_TRUE(d.message().empty()) << d.message();
        } else {
            EXPECT_EQ(topo->nodes.size(), before);
            EXPECT_TRUE(children(2).empty());
            const std::uint64_t limit = c.limit ? c.limit : 1000000;
            EXPECT_EQ(d.message(), "The model has more than " + std::to_string(limit) + " parts");
        }
    }
}

TEST(ExtFileFunctors, EqualPathsAndStatus)
{
    const bvxsg::ExtFile a{L"/m/Part.step", bvxsg::ExtFile::EF_LOADED};
    const bvxsg::ExtFile b{L"/m/part.step", bvxsg::ExtFile::EF_FAILED};
    const bvxsg::ExtFile c{L"/m/Part.step", bvxsg::ExtFile::EF_FAILED};
    bvxsgutils::ExtFileEqualTo eq;
    EXPECT_FALSE(eq(a, b));
    EXPECT_TRUE(eq(a, c));

    const std::vector<bvxsg::ExtFile> files{a, b, c};
    EXPECT_EQ(std::count_if(files.begin(), files.end(),
                            bvxsgutils::ExtFileStatusFinder(bvxsg::ExtFile::EF_FAILED)), 2);
    EXPECT_EQ(std::count_if(files.begin(), files.end(),
                            bvxsgutils::ExtFileStatusFinder(bvxsg::ExtFile::EF_NOT_LOADED)), 0);
}

} // namespace
