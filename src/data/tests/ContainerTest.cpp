#include "data/Container.h"
#include "data/EntityType.h"
#include "data/Hierarchy.h"
#include "data/PairT.h"
#include "data/Set.h"
#include "math/Tuple.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

using bvxsg::Container;
using bvxsg::Hierarchy;
using bvxsg::HierarchySet;

namespace {

std::vector<int> values(const Container<int, int>& c)
{
    return std::vector<int>(c.begin(), c.end());
}

Container<int, int> column(std::initializer_list<int> v)
{
    Container<int, int> c;
    for (int x : v)
        c.insert(x);
    return c;
}

} // namespace

TEST(Container, NewColumnIsEmptyAndInsertReturnsDenseKeys)
{
    Container<int, int> c;
    EXPECT_EQ(c.size(), 0);
    EXPECT_EQ(c.lastKey(), -1);
    EXPECT_TRUE(c.begin() == c.end());
    EXPECT_EQ(c.insert(7), 0);
    EXPECT_EQ(c.insert(8), 1);
    EXPECT_EQ(c.lastKey(), 1);
    EXPECT_EQ(c.getValue(1), 8);
}

TEST(Container, InsertOfOwnEntrySurvivesReallocation)
{
    Container<int, std::vector<int>> c;
    c.insert(std::vector<int>{1, 2, 3});
    for (int i = 0; i < 100; ++i)
        c.insert(c.getValue(0));
    EXPECT_EQ(c.size(), 101);
    EXPECT_EQ(c.getValue(100), (std::vector<int>{1, 2, 3}));
}

TEST(Container, InsertAtKeyGrowsWithFillOrReplacesOnly)
{
    Container<int, int> c;
    c.insert(5, 9, -1);
    EXPECT_EQ(values(c), (std::vector<int>{-1, -1, -1, -1, -1, 9}));

    Container<int, int> ten = column({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    ten.insert(2, 42, -1);
    EXPECT_EQ(ten.size(), 10);
    EXPECT_EQ(values(ten), (std::vector<int>{0, 1, 42, 3, 4, 5, 6, 7, 8, 9}));

    // Value and fill taken from the column itself stay valid while it grows.
    Container<int, std::vector<int>> lists;
    lists.insert(std::vector<int>{4});
    lists.insert(50, lists.getValue(0), lists.getValue(0));
    EXPECT_EQ(lists.size(), 51);
    EXPECT_EQ(lists.getValue(50), std::vector<int>{4});
    EXPECT_EQ(lists.getValue(25), std::vector<int>{4});
}

TEST(Container, ResizeToFitKeyOnlyGrows)
{
    Container<int, int> ten = column({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    ten.resizeToFitKey(3, -1);
    EXPECT_EQ(ten.size(), 10);
    ten.resizeToFitKey(-1, -1);
    EXPECT_EQ(ten.size(), 10);
    ten.resizeToFitKey(11, -5);
    EXPECT_EQ(values(ten), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -5, -5}));

    Container<int, int> empty;
    empty.resizeToFitKey(-1, 0);
    EXPECT_EQ(empty.size(), 0);
}

TEST(Container, OversizedGrowthFailsWithLengthErrorAndKeepsColumn)
{
    Container<int, int> c = column({1, 2});
    try {
        c.resizeToFitKey(-2, 0);   // key + 1 taken unsigned is enormous
        FAIL() << "no length error";
    } catch (const std::length_error& e) {
        EXPECT_STREQ(e.what(), "vector<T> too long");
    }
    EXPECT_THROW(c.reserve(-1), std::length_error);
    EXPECT_EQ(values(c), (std::vector<int>{1, 2}));
}

TEST(Container, RemoveAtRenumbersLaterKeysAndReleasesLast)
{
    Container<int, int> c = column({10, 11, 12});
    c.removeAt(0);
    EXPECT_EQ(values(c), (std::vector<int>{11, 12}));

    auto shared = std::make_shared<int>(3);
    Container<int, std::shared_ptr<int>> ptrs;
    ptrs.insert(std::make_shared<int>(1));
    ptrs.insert(shared);
    ptrs.removeAt(1);
    EXPECT_EQ(shared.use_count(), 1);
    EXPECT_EQ(*ptrs.getValue(0), 1);
}

TEST(Container, CopiesAreIndependentAndClearKeepsCapacity)
{
    Container<int, int> a = column({1, 2, 3});
    Container<int, int> b = a;
    b.setValue(0, 100);
    EXPECT_EQ(a.getValue(0), 1);
    a = b;
    EXPECT_EQ(a.getValue(0), 100);

    a.reserve(1000);
    a.clear();
    EXPECT_EQ(a.size(), 0);
    for (int i = 0; i < 1000; ++i)
        a.insert(i);   // refilled without trouble
    EXPECT_EQ(a.lastKey(), 999);
    EXPECT_EQ(a.end() - a.begin(), 1000);
}

TEST(Set, InsertIgnoresPresentKeysAndIteratesAscending)
{
    bvxsg::Set<int> s;
    EXPECT_TRUE(s.empty());
    for (int k : {5, 1, 5, 3})
        s.insert(k);
    EXPECT_EQ(s.size(), 3);
    EXPECT_EQ(std::vector<int>(s.begin(), s.end()), (std::vector<int>{1, 3, 5}));
    bvxsg::Set<int> copy = s;
    copy = copy;
    EXPECT_EQ(copy.size(), 3);
    s.clear();
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(copy.size(), 3);
}

TEST(Hierarchy, AddChildGrowsToParentWithEmptyRows)
{
    Hierarchy h;
    h.addChild(7, 3);
    ASSERT_EQ(h.size(), 8);
    for (int p = 0; p < 7; ++p)
        EXPECT_TRUE(h.getValue(p).empty());
    EXPECT_EQ(h.getValue(7), std::vector<int>{3});
    h.addChild(7, 3);   // no presence test
    h.addChild(7, std::vector<int>{9, 1});
    EXPECT_EQ(h.getValue(7), (std::vector<int>{3, 3, 9, 1}));
    h.addChild(2, h.getValue(7));   // a list of the table itself
    EXPECT_EQ(h.getValue(2), (std::vector<int>{3, 3, 9, 1}));
    h.addChild(7, h.getValue(7));
    EXPECT_EQ(h.getValue(7), (std::vector<int>{3, 3, 9, 1, 3, 3, 9, 1}));
    // Another row given to a parent beyond the end: the table grows (and moves its rows)
    // before the children are appended.
    h.addChild(5000, h.getValue(2));
    ASSERT_EQ(h.size(), 5001);
    EXPECT_EQ(h.getValue(5000), (std::vector<int>{3, 3, 9, 1}));
}

TEST(Hierarchy, RemoveChildWithAndWithoutErase)
{
    Hierarchy h;
    h.addChild(0, std::vector<int>{4, 2, 4, 9});
    Hierarchy kept = h;
    h.removeChild(0, 4, true);
    EXPECT_EQ(h.getValue(0), (std::vector<int>{2, 9}));
    kept.removeChild(0, 4, false);
    EXPECT_EQ(kept.getValue(0), (std::vector<int>{2, 9, 4, 9}));
    h.removeChild(0, 77, true);
    EXPECT_EQ(h.getValue(0), (std::vector<int>{2, 9}));
}

TEST(Hierarchy, RemoveDuplicatesSortsEveryRow)
{
    Hierarchy h;
    h.addChild(0, std::vector<int>{5, 3, 5, 1});
    h.addChild(2, std::vector<int>{8, 8});
    h.removeDuplicates();
    EXPECT_EQ(h.getValue(0), (std::vector<int>{1, 3, 5}));
    EXPECT_TRUE(h.getValue(1).empty());
    EXPECT_EQ(h.getValue(2), std::vector<int>{8});
}

TEST(HierarchySet, ChildrenAreUniqueAndAscending)
{
    HierarchySet h;
    h.addChild(3, 5);
    h.addChild(3, 5);
    h.addChild(3, std::set<int>{9, 1});
    ASSERT_EQ(h.size(), 4);
    EXPECT_EQ(h.getValue(3), (std::set<int>{1, 5, 9}));
    h.removeChild(3, 5);
    h.removeChild(3, 42);
    EXPECT_EQ(h.getValue(3), (std::set<int>{1, 9}));
    h.addChild(5000, h.getValue(3));   // a set of the table itself, while the table grows
    EXPECT_EQ(h.getValue(5000), (std::set<int>{1, 9}));
}

TEST(PairT, DefaultIsZeroAndCopiesBothMembers)
{
    bvxsg::PairT<bvxsg::EntityType, int> ref;
    EXPECT_EQ(ref.first, bvxsg::ET_MESH_MATERIAL);
    EXPECT_EQ(ref.second, 0);
    bvxsg::PairT<bvxsg::EntityType, int> face(bvxsg::ET_FACE, 4);
    ref = face;
    EXPECT_EQ(ref.first, bvxsg::ET_FACE);
    EXPECT_EQ(ref.second, 4);

    bvxsg::PairT<bvxmath::Tuple<float, 16>, int> row;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(row.first[i], 0.0f);
    EXPECT_EQ(sizeof(bvxsg::EntityType), 4u);
}

TEST(Container, GrowingWritesWithKeyMinusOneChangeNothing)
{
    Container<int, int> c = column({1, 2});
    c.insert(-1, 5, 0);
    EXPECT_EQ(values(c), (std::vector<int>{1, 2}));

    Hierarchy h;
    h.addChild(-1, 3);
    h.addChild(-1, std::vector<int>{3, 4});
    EXPECT_EQ(h.size(), 0);
    HierarchySet s;
    s.addChild(-1, 3);
    s.addChild(-1, std::set<int>{3});
    EXPECT_EQ(s.size(), 0);
}
