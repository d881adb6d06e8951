#include "data/FlatHierarchy.h"
#include "data/Hierarchy.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <vector>

using bvxsg::ChildList;
using bvxsg::FlatHierarchy;
using bvxsg::Hierarchy;

namespace {

void expectSame(const Hierarchy& want, const FlatHierarchy& got)
{
    ASSERT_EQ(want.size(), got.size());
    for (int k = 0; k < want.size(); ++k)
        EXPECT_EQ(got.getValue(k), want.getValue(k)) << "parent " << k;
}

} // namespace

// The same appends, in any order of parents, give the lists a Hierarchy gives: lists in the
// middle of the shared array growing in their room, moving to its end, appends of a list of
// the table itself, and dropping duplicates.
TEST(FlatHierarchy, KeepsTheListsOfAHierarchyUnderAnyOrderOfAppends)
{
    std::mt19937 random(7);
    Hierarchy want;
    FlatHierarchy got;
    for (int step = 0; step < 20000; ++step) {
        const int parent = static_cast<int>(random() % 300);
        const unsigned what = random() % 100;
        if (what < 90) {
            const int child = static_cast<int>(random() % 50) - 1;
            want.addChild(parent, child);
            got.addChild(parent, child);
        } else if (what < 97) {
            const int other = static_cast<int>(random() % 300);
            if (other < got.size()) {
                const std::vector<int> copy = want.getValue(other);
                want.addChild(parent, copy);
                got.addChild(parent, got.getValue(other));
            }
        } else if (what < 98) {
            want.resizeToFitKey(parent + 10, std::vector<int>());
            got.resizeToFitKey(parent + 10);
        } else if (what < 99) {
            if (parent < want.size()) {
                std::vector<int> list(random() % 6, parent);
                want.setValue(parent, list);
                got.setValue(parent, list);
            }
        } else {
            want.removeDuplicates();
            got.removeDuplicates();
        }
        if (step % 1000 == 0)
            expectSame(want, got);
    }
    expectSame(want, got);
    got.removeDuplicates();
    want.removeDuplicates();
    expectSame(want, got);
}

// Parents appended in turn (the worst order for one shared array) still cost room linear in
// the children: no list is copied for every append.
TEST(FlatHierarchy, RoomStaysLinearWhenParentsAlternate)
{
    FlatHierarchy h;
    const int parents = 64, each = 4096;
    for (int i = 0; i < each; ++i)
        for (int p = 0; p < parents; ++p)
            h.addChild(p, i);
    EXPECT_EQ(h.childCount(), std::size_t(parents) * each);
    EXPECT_LE(h.slotCount(), 4 * h.childCount());
    for (int p = 0; p < parents; ++p) {
        ASSERT_EQ(h.getValue(p).size(), std::size_t(each));
        EXPECT_EQ(h.getValue(p).front(), 0);
        EXPECT_EQ(h.getValue(p).back(), each - 1);
    }

    // One child a parent in key order (a mesh's edges) takes exactly one slot each.
    FlatHierarchy edges;
    for (int e = 0; e < 1000; ++e)
        edges.addChild(e, e * 2);
    EXPECT_EQ(edges.slotCount(), 1000u);
}

// Growing the table to a key costs nothing until a list there gets children (the edges of a
// mesh, which bound no face).
TEST(FlatHierarchy, EmptyListsPastTheLastFilledOneTakeNoRoom)
{
    FlatHierarchy h;
    h.addChild(2, 7);
    h.resizeToFitKey(999999);
    EXPECT_EQ(h.size(), 1000000);
    EXPECT_TRUE(h.getValue(999999).empty());
    EXPECT_EQ(h.getValue(2), std::vector<int>{7});
    EXPECT_EQ(h.slotCount(), 1u);
    h.setValue(500000, {1, 2});
    EXPECT_EQ(h.getValue(500000), (std::vector<int>{1, 2}));
    h.setValue(2, {});
    EXPECT_TRUE(h.getValue(2).empty());
    EXPECT_EQ(h.childCount(), 2u);
}

TEST(FlatHierarchy, KeysOutsideTheTable)
{
    FlatHierarchy h;
    h.addChild(-1, 5);
    h.resizeToFitKey(-1);
    EXPECT_TRUE(h.empty());
    h.addChild(3, std::vector<int>());
    ASSERT_EQ(h.size(), 4);
    EXPECT_TRUE(h.getValue(3).empty());
    EXPECT_THROW(h.resizeToFitKey(-2), std::length_error);
    EXPECT_THROW(h.reserve(-1), std::length_error);
    EXPECT_EQ(h.size(), 4);
    h.clear();
    EXPECT_EQ(h.size(), 0);
    EXPECT_EQ(h.slotCount(), 0u);
}

// A run of one child each gives the lists, the room and the end of the shared array that one
// addChild after another gives, from tables in several states; appends after the run still go
// where they would.
TEST(FlatHierarchy, ARunOfOneChildEachIsWhatAddsOneByOneGive)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> before; // (parent, child) added first
        int firstParent, count, firstChild, step;
    };
    const Case cases[] = {
        {"an empty table", {}, 0, 5000, 7, 0},
        {"after a list of three, with a gap", {{0, 1}, {0, 2}, {0, 3}}, 4, 100, 10, 1},
        {"the last list is followed", {{2, 9}, {1, 8}, {1, 7}}, 3, 50, -5, -1},
        {"into parents that have lists", {{0, 1}, {5, 2}, {3, 4}}, 2, 6, 20, 2},
        {"nothing", {{1, 1}}, 4, 0, 0, 1},
    };
    for (const Case& c : cases) {
        FlatHierarchy one, run;
        Hierarchy want;
        for (const auto& [parent, child] : c.before) {
            one.addChild(parent, child);
            run.addChild(parent, child);
            want.addChild(parent, child);
        }
        for (int i = 0; i < c.count; ++i) {
            one.addChild(c.firstParent + i, c.firstChild + i * c.step);
            want.addChild(c.firstParent + i, c.firstChild + i * c.step);
        }
        run.addChildRun(c.firstParent, c.count, c.firstChild, c.step);
        SCOPED_TRACE(c.name);
        expectSame(want, run);
        EXPECT_EQ(run.slotCount(), one.slotCount());
        // The next appends land as they do in the table built one by one.
        for (FlatHierarchy* t : {&one, &run}) {
            t->addChild(c.firstParent, 99);
            t->addChild(c.firstParent + c.count + 2, 98);
        }
        want.addChild(c.firstParent, 99);
        want.addChild(c.firstParent + c.count + 2, 98);
        expectSame(want, run);
        EXPECT_EQ(run.slotCount(), one.slotCount());
    }
    FlatHierarchy t;
    EXPECT_THROW(t.addChildRun(0, -1, 0, 1), std::length_error);
    t.addChildRun(-1, 3, 0, 1);
    EXPECT_EQ(t.size(), 0);
}
