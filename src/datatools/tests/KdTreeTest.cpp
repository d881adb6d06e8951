#include "datatools/KdTree.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using U2i = bvxkd::Utils<int, 2>;
using U3f = bvxkd::Utils<float, 3>;

void* tag(std::intptr_t v)
{
    return reinterpret_cast<void*>(v);
}

template <typename U, typename R>
std::vector<std::intptr_t> collect(R* set)
{
    std::vector<std::intptr_t> out;
    for (U::res_rewind(set); !U::res_end(set); U::res_next(set))
        out.push_back(reinterpret_cast<std::intptr_t>(U::res_item_data(set)));
    std::sort(out.begin(), out.end());
    return out;
}

int g_destroyed = 0;
void countDestroy(void*)
{
    ++g_destroyed;
}

TEST(KdTreeTest, NearestOnEmptyAndSingleton)
{
    auto* tree = U3f::create();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(U3f::nearest(tree, 0.f, 0.f, 0.f), nullptr);

    ASSERT_EQ(U3f::insert(tree, 5.f, 6.f, 7.f, tag(1)), 0);
    for (float q : {-100.f, 0.f, 1e6f}) {
        auto* set = U3f::nearest(tree, q, q, q);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(U3f::res_size(set), 1);
        float x = 0, y = 0, z = 0;
        EXPECT_EQ(U3f::res_item(set, &x, &y, &z), tag(1));
        EXPECT_EQ(x, 5.f);
        EXPECT_EQ(y, 6.f);
        EXPECT_EQ(z, 7.f);
        U3f::res_free(set);
    }
    U3f::destroy(tree);
}

TEST(KdTreeTest, NearestTieKeepsTheRoot)
{
    auto* tree = U2i::create();
    U2i::insert(tree, 0, 0, tag(1));
    U2i::insert(tree, 4, 0, tag(2));
    auto* set = U2i::nearest(tree, 2, 0);
    EXPECT_EQ(U2i::res_item_data(set), tag(1));
    U2i::res_free(set);
    U2i::destroy(tree);
}

TEST(KdTreeTest, NearestMatchesBruteForce)
{
    auto* tree = U3f::create();
    std::vector<float> pts;
    std::uint32_t s = 12345;
    auto rnd = [&s] {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / float(1 << 24) * 100.f;
    };
    for (int i = 0; i < 500; ++i) {
        float p[3] = {rnd(), rnd(), rnd()};
        pts.insert(pts.end(), p, p + 3);
        U3f::insert(tree, p, tag(i));
    }
    for (int k = 0; k < 200; ++k) {
        float q[3] = {rnd(), rnd(), rnd()};
        float best = 1e30f;
        for (size_t i = 0; i < pts.size(); i += 3) {
            float d = 0;
            for (int c = 0; c < 3; ++c)
                d += (pts[i + c] - q[c]) * (pts[i + c] - q[c]);
            best = std::min(best, d);
        }
        auto* set = U3f::nearest(tree, q);
        float p[3];
        U3f::res_item(set, p);
        float d = 0;
        for (int c = 0; c < 3; ++c)
            d += (p[c] - q[c]) * (p[c] - q[c]);
        EXPECT_EQ(d, best);
        U3f::res_free(set);

        // The range search finds exactly the points a scan finds.
        const float range = 15.f;
        std::vector<std::intptr_t> expected;
        for (size_t i = 0; i < pts.size(); i += 3) {
            float dd = 0;
            for (int c = 0; c < 3; ++c)
                dd += (pts[i + c] - q[c]) * (pts[i + c] - q[c]);
            if (dd <= range * range)
                expected.push_back(static_cast<std::intptr_t>(i / 3));
        }
        auto* rset = U3f::nearest_range(tree, q, range);
        EXPECT_EQ(U3f::res_size(rset), static_cast<int>(expected.size()));
        EXPECT_EQ(collect<U3f>(rset), expected);
        U3f::res_free(rset);
    }
    U3f::destroy(tree);
}

// Equal coordinates are stored to the right while the search goes left at dx == 0, and a point
// can sit exactly at the range across a split: both must still be found.
TEST(KdTreeTest, RangeFindsDuplicatesAndPointsExactlyAtTheRange)
{
    auto* tree = U2i::create();
    U2i::insert(tree, 3, 3, tag(1));
    U2i::insert(tree, 3, 3, tag(2));   // duplicate: right subtree of the root
    U2i::insert(tree, 1, 1, tag(3));
    U2i::insert(tree, 5, 3, tag(4));

    auto* set = U2i::nearest_range(tree, 3, 3, 0);
    EXPECT_EQ(collect<U2i>(set), (std::vector<std::intptr_t>{1, 2}));
    U2i::res_free(set);

    // Query left of the root's split at exactly the range: the duplicate across it is found.
    set = U2i::nearest_range(tree, 0, 3, 3);
    EXPECT_EQ(collect<U2i>(set), (std::vector<std::intptr_t>{1, 2, 3}));
    U2i::res_free(set);

    auto* ftree = U3f::create();
    U3f::insert(ftree, 1.f, 2.f, 3.f, tag(7));
    U3f::insert(ftree, 1.f, 2.f, 3.f, tag(8));
    U3f::insert(ftree, 1.f, 2.f, 3.f, tag(9));
    auto* fset = U3f::nearest_range(ftree, 1.f, 2.f, 3.f, 0.f);
    EXPECT_EQ(U3f::res_size(fset), 3);
    U3f::res_free(fset);
    U3f::destroy(ftree);
    U2i::destroy(tree);
}

TEST(KdTreeTest, EqualFirstCoordinateGoesRight)
{
    auto* tree = U2i::create();
    U2i::insert(tree, 1, 1, tag(1));
    U2i::insert(tree, 1, 2, tag(2));
    ASSERT_NE(tree->root, nullptr);
    EXPECT_EQ(tree->root->left, nullptr);
    ASSERT_NE(tree->root->right, nullptr);
    EXPECT_EQ(tree->root->right->data, tag(2));
    EXPECT_EQ(tree->root->right->dir, 1);
    EXPECT_EQ(tree->rect->min[0], 1);
    EXPECT_EQ(tree->rect->max[1], 2);
    U2i::destroy(tree);
}

TEST(KdTreeTest, IteratorEnd)
{
    auto* tree = U2i::create();
    U2i::insert(tree, 0, 0, tag(1));
    U2i::insert(tree, 1, 0, tag(2));
    auto* set = U2i::nearest_range(tree, 0, 0, 10);
    ASSERT_EQ(U2i::res_size(set), 2);
    // Unordered lists hold the points in reverse order of discovery.
    EXPECT_EQ(U2i::res_item_data(set), tag(2));
    EXPECT_EQ(U2i::res_next(set), 1);
    EXPECT_EQ(U2i::res_end(set), 0);
    EXPECT_EQ(U2i::res_next(set), 0);
    EXPECT_EQ(U2i::res_end(set), 1);
    EXPECT_EQ(U2i::res_item_data(set), nullptr);
    EXPECT_EQ(U2i::res_next(set), 0);
    U2i::res_rewind(set);
    EXPECT_EQ(U2i::res_end(set), 0);
    U2i::res_free(set);

    auto* empty = U2i::create();
    set = U2i::nearest_range(empty, 0, 0, 10);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(U2i::res_size(set), 0);
    EXPECT_EQ(U2i::res_end(set), 1);
    U2i::res_free(set);
    U2i::destroy(empty);
    U2i::destroy(tree);
}

TEST(KdTreeTest, ClearCallsTheDataDestructorOncePerPoint)
{
    g_destroyed = 0;
    auto* tree = U3f::create();
    U3f::data_destructor(tree, countDestroy);
    for (int i = 0; i < 10; ++i)
        U3f::insert(tree, float(i % 3), float(i), 0.f, tag(i));
    U3f::clear(tree);
    EXPECT_EQ(g_destroyed, 10);
    EXPECT_EQ(U3f::nearest(tree, 0.f, 0.f, 0.f), nullptr);
    // The destructor survives a clear.
    U3f::insert(tree, 1.f, 1.f, 1.f, tag(1));
    U3f::destroy(tree);
    EXPECT_EQ(g_destroyed, 11);
    U3f::destroy(nullptr);
}

// Sorted input degenerates the tree into a chain as deep as it has points; inserting, searching
// and freeing it must not depend on the thread's stack. Run on a thread with a small stack that a
// recursive walk of this depth would overflow.
void* deepChain(void* out)
{
    const int n = 20000;
    bool& ok = *static_cast<bool*>(out);
    auto* tree = U3f::create();
    for (int i = 0; i < n; ++i)
        if (U3f::insert(tree, float(i), float(i), float(i), tag(i)) != 0)
            return nullptr;
    const float last = float(n - 1);
    auto* set = U3f::nearest(tree, last, last, last);
    const bool nearestOk = set && U3f::res_item_data(set) == tag(n - 1);
    U3f::res_free(set);
    set = U3f::nearest_range(tree, last, last, last, 0.5f);
    const bool rangeOk = set && U3f::res_size(set) == 1;
    U3f::res_free(set);
    U3f::destroy(tree);
    ok = nearestOk && rangeOk;
    return nullptr;
}

TEST(KdTreeTest, DeepChainFromSortedInput)
{
    bool ok = false;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 128 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, deepChain, &ok), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_TRUE(ok);
}

} // namespace
