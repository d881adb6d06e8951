// The point k-d tree: queries against a brute-force search, and the documented shape of
// results and inserts.
#include "PointTree.h"
#include "plugins/meshformats/WeldGrid.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>

namespace {

using bvxmesh::PointTree;
using bvxmesh::PointTreeResult;

void* tag(std::intptr_t i)
{
    return reinterpret_cast<void*>(i);
}

TEST(PointTree, QueriesMatchABruteForceSearch)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(-1.0, 1.0);
    std::vector<std::array<double, 3>> points(500);
    PointTree* tree = PointTree::create(3);
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i] = {coord(rng), coord(rng), coord(rng)};
        if (i % 50 == 0)
            points[i][0] = 0.25;   // ties on an axis
        ASSERT_EQ(PointTree::insert(tree, points[i].data(), tag(static_cast<std::intptr_t>(i))), 0);
    }
    for (int q = 0; q < 50; ++q) {
        const double query[3] = {coord(rng), coord(rng), coord(rng)};
        const double radius = 0.3;
        std::set<std::intptr_t> expected;
        std::intptr_t nearest = -1;
        double best = 1e300;
        for (std::size_t i = 0; i < points.size(); ++i) {
            double d2 = 0;
            for (int k = 0; k < 3; ++k)
                d2 += (points[i][k] - query[k]) * (points[i][k] - query[k]);
            if (d2 <= radius * radius)
                expected.insert(static_cast<std::intptr_t>(i));
            if (d2 < best) {
                best = d2;
                nearest = static_cast<std::intptr_t>(i);
            }
        }
        PointTreeResult* range = PointTree::findInRange(tree, query, radius);
        ASSERT_NE(range, nullptr);
        std::set<std::intptr_t> found;
        for (; !range->atEnd(); range->next())
            found.insert(reinterpret_cast<std::intptr_t>(range->itemData()));
        EXPECT_EQ(found, expected);
        EXPECT_EQ(range->size(), static_cast<int>(expected.size()));
        PointTreeResult::free(range);
        PointTreeResult* near = PointTree::findNearest(tree, query);
        ASSERT_NE(near, nullptr);
        EXPECT_EQ(reinterpret_cast<std::intptr_t>(near->itemData()), nearest);
        PointTreeResult::free(near);
    }
    PointTree::destroy(tree);
}

TEST(PointTree, ResultShapeAndEdges)
{
    PointTree* tree = PointTree::create(3);
    // Empty tree: an empty result, nothing nearest.
    const double origin[3] = {0, 0, 0};
    PointTreeResult* none = PointTree::findInRange(tree, origin, 1.0);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->size(), 0);
    EXPECT_EQ(none->itemData(), nullptr);
    PointTreeResult::free(none);
    EXPECT_EQ(PointTree::findNearest(tree, origin), nullptr);

    // The first item of a two-point result is the one found second; a point exactly at the
    // radius is found.
    PointTree::insert(tree, 0.0, 0.0, 0.0, tag(1));
    PointTree::insert(tree, 1.0, 0.0, 0.0, tag(2));   // equal on no axis but x: goes upper
    PointTreeResult* both = PointTree::findInRange(tree, origin, 1.0);
    ASSERT_EQ(both->size(), 2);
    EXPECT_EQ(both->itemData(), tag(2));
    double at[3];
    EXPECT_EQ(both->item(at), tag(2));
    EXPECT_DOUBLE_EQ(at[0], 1.0);
    EXPECT_TRUE(both->next());
    EXPECT_EQ(both->itemData(), tag(1));
    EXPECT_FALSE(both->next());
    both->rewind();
    EXPECT_EQ(both->itemData(), tag(2));
    PointTreeResult::free(both);
    const float single[3] = {0.9f, 0.f, 0.f};
    PointTreeResult* nearest = PointTree::findNearest(tree, single);
    EXPECT_EQ(nearest->itemData(), tag(2));
    PointTreeResult::free(nearest);
    PointTree::destroy(tree);
}

int destroyed = 0;

TEST(PointTree, PayloadDestructorRunsOncePerNode)
{
    destroyed = 0;
    PointTree* tree = PointTree::create(2);
    PointTree::setDataDestructor(tree, [](void*) { ++destroyed; });
    for (int i = 0; i < 10; ++i) {
        const double p[2] = {static_cast<double>(i), 0.0};
        PointTree::insert(tree, p, nullptr);
    }
    PointTree::clear(tree);
    EXPECT_EQ(destroyed, 10);
    const double p[2] = {1, 1};
    PointTree::insert(tree, p, nullptr);
    PointTree::destroy(tree);
    EXPECT_EQ(destroyed, 11);
    EXPECT_EQ(PointTree::create(0), nullptr);
}

TEST(WeldGrid, FindsPointsWithinTheRadiusOnly)
{
    bvxmesh::WeldGrid grid(0.001);
    grid.insert({0, 0, 0}, 0);
    grid.insert({0.0015f, 0, 0}, 1);   // in the next cell
    EXPECT_EQ(grid.find({0.0005f, 0, 0}), 0);
    EXPECT_EQ(grid.find({0.0022f, 0, 0}), 1);
    EXPECT_EQ(grid.find({0.003f, 0, 0}), -1);
    EXPECT_EQ(grid.find({-0.0009f, 0, 0}), 0);
    EXPECT_EQ(grid.find({0.0005f, 0, 0}, [](int id) { return id == 1; }), 1);
}

} // namespace
