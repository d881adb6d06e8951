// Section profiles of lines and circles: chaining, straightening and sorting of synthetic
// segments, and the clipping table's per-plane lists.
#include "AdvancedClipProfiler.h"

#include "MeasureDocument.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace bvxmeasure {
namespace {

struct Cut
{
    std::vector<float> points;
    std::vector<int> indices;
};

// A closed regular polygon of n corners on the unit circle about (cx, cy) in z = 0, its
// segments given shuffled and some of them reversed, as a plane cut delivers them.
Cut polygon(int n, float radius = 1.0f, float cx = 0.0f, float cy = 0.0f)
{
    Cut c;
    for (int k = 0; k < n; ++k) {
        const double a = 2.0 * M_PI * k / n;
        c.points.insert(c.points.end(), {cx + float(radius * std::cos(a)), cy + float(radius * std::sin(a)), 0.0f});
    }
    for (int k = 0; k < n; ++k) {
        const int s = (k * 5) % n;  // shuffled (5 is prime to the corner counts used)
        const int a = s, b = (s + 1) % n;
        if (k % 2)
            c.indices.insert(c.indices.end(), {b, a});
        else
            c.indices.insert(c.indices.end(), {a, b});
    }
    return c;
}

Cut path(const std::vector<std::array<float, 2>>& corners)
{
    Cut c;
    for (const auto& p : corners)
        c.points.insert(c.points.end(), {p[0], p[1], 0.0f});
    for (int k = 0; k + 1 < int(corners.size()); ++k)
        c.indices.insert(c.indices.end(), {k, k + 1});
    return c;
}

struct ProfileCase
{
    const char* what;
    Cut cut;
    int lines;
    int circles;
    int points;  // in the profile
};

TEST(AdvancedClipProfiler, SortsChainsIntoLinesAndCircles)
{
    Cut twoChains = path({{0, 0}, {1, 0}});
    twoChains.points.insert(twoChains.points.end(), {5, 5, 0, 6, 5, 0, 6, 7, 0});
    twoChains.indices.insert(twoChains.indices.end(), {3, 4, 2, 3});
    // A quarter arc of eight equal steps, then a straight leg back to the centre.
    std::vector<std::array<float, 2>> arc;
    for (int k = 0; k <= 8; ++k)
        arc.push_back({float(std::cos(M_PI / 2 * k / 8)), float(std::sin(M_PI / 2 * k / 8))});
    arc.push_back({0.0f, 0.0f});
    const ProfileCase cases[] = {
        {"square", polygon(4), 4, 0, 4},
        {"12-gon", polygon(12), 0, 1, 12},
        {"octagon: 135 degree corners stay lines", polygon(8), 8, 0, 8},
        {"collinear segments join", path({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}}), 2, 0, 3},
        {"a segment doubling back is removed", path({{0, 0}, {2, 0}, {1, 0}}), 1, 0, 2},
        {"two chains", twoChains, 3, 0, 5},
        {"arc then a line", path(arc), 1, 1, 10},
        {"single segment", path({{0, 0}, {0, 3}}), 1, 0, 2},
    };
    for (const ProfileCase& c : cases) {
        SCOPED_TRACE(c.what);
        const PlaneProfile p = AdvancedClipProfiler::buildProfile(c.cut.points, c.cut.indices, 0.001f);
        int lines = 0, circles = 0;
        int covered = 0;
        for (const auto& piece : p.pieces) {
            (piece.edge.kind == bvxsg::Edge::KIND_CIRCLE ? circles : lines)++;
            EXPECT_EQ(piece.first, covered) << "pieces follow each other through the index list";
            covered += piece.count;
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(circles, c.circles);
        EXPECT_EQ(int(p.points.size() / 3), c.points);
        EXPECT_EQ(covered, int(p.indices.size()));
    }
}

TEST(AdvancedClipProfiler, EdgesCarryWhereTheMeasuringToolSnaps)
{
    const PlaneProfile circle = AdvancedClipProfiler::buildProfile(polygon(12, 2.0f, 3.0f, 1.0f).points,
                                                                   polygon(12, 2.0f, 3.0f, 1.0f).indices, 0.001f);
    ASSERT_EQ(circle.pieces.size(), 1u);
    const bvxsg::Edge& c = circle.pieces[0].edge;
    EXPECT_NEAR(c.origin[0], 3.0f, 1e-4f);
    EXPECT_NEAR(c.origin[1], 1.0f, 1e-4f);
    EXPECT_NEAR(c.extent, 2.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(c.direction[2]), 1.0f, 1e-5f);
    EXPECT_EQ(circle.pieces[0].count, 24);

    const Cut joined = path({{0, 0}, {1, 0}, {2, 0}});
    const PlaneProfile line = AdvancedClipProfiler::buildProfile(joined.points, joined.indices, 0.001f);
    ASSERT_EQ(line.pieces.size(), 1u);
    const bvxsg::Edge& l = line.pieces[0].edge;
    EXPECT_EQ(l.kind, bvxsg::Edge::KIND_LINE);
    EXPECT_NEAR(l.origin[0], 0.0f, 1e-6f);
    EXPECT_NEAR(l.direction[0], 1.0f, 1e-6f);
    EXPECT_NEAR(l.extent, 2.0f, 1e-6f) << "start + direction * extent is the end";
}

TEST(AdvancedClipProfiler, ChainsOrderSegmentsEndToEnd)
{
    std::vector<int> indices{2, 3, 0, 1, 7, 8, 2, 1};
    const std::vector<int> ends = AdvancedClipProfiler::chainSegments(indices);
    ASSERT_EQ(ends, (std::vector<int>{6, 8}));
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 1, 2, 2, 3, 7, 8}));
}

TEST(AdvancedClipProfiler, CollapsingCutsGiveNoProfile)
{
    const Cut backAndForth = path({{0, 0}, {1, 0}, {0, 0}});
    EXPECT_TRUE(AdvancedClipProfiler::buildProfile(backAndForth.points, backAndForth.indices, 0.001f).pieces.empty());
    const Cut dot = path({{1, 1}, {1, 1}});
    EXPECT_TRUE(AdvancedClipProfiler::buildProfile(dot.points, dot.indices, 0.001f).points.empty());
    EXPECT_TRUE(AdvancedClipProfiler::buildProfile({0, 0, 0}, {0, 5}, 0.001f).points.empty())
        << "indices outside the points are left out";
}

// Answers each plane with the cut given for it.
class ScriptedProfiler : public AdvancedClipProfiler
{
public:
    ScriptedProfiler(std::shared_ptr<bvx::IDocument> doc, std::vector<Cut> cuts)
        : AdvancedClipProfiler(std::move(doc), 0.001f), m_cuts(std::move(cuts))
    {
    }

protected:
    void cut(const bvxmath::Tuple<float, 4>&, const std::shared_ptr<bvxsg::IPairFunctor>&, std::vector<float>& points,
             std::vector<int>& indices) override
    {
        const Cut& c = m_cuts[m_next++ % m_cuts.size()];
        points = c.points;
        indices = c.indices;
    }

private:
    std::vector<Cut> m_cuts;
    std::size_t m_next = 0;
};

TEST(AdvancedClipProfiler, EveryPlaneKeepsItsIndex)
{
    measuretest::MeasureDocument m;
    m.clipping->planes.assign(3, bvxmath::Tuple<float, 4>(0, 0, 1, -0.5f));
    ScriptedProfiler profiler(m.doc, {Cut{}, path({{0, 0}, {1, 0}, {0, 0}}), polygon(4)});
    EXPECT_TRUE(profiler.create(nullptr));
    ASSERT_EQ(m.clipping->profilePoints.size(), 3u);
    ASSERT_EQ(m.clipping->profileSegments.size(), 3u);
    EXPECT_TRUE(m.clipping->profilePoints[0].empty()) << "cut nothing";
    EXPECT_TRUE(m.clipping->profilePoints[1].empty()) << "cut collapsed";
    EXPECT_EQ(m.clipping->profilePoints[2].size(), 12u);
    ASSERT_EQ(m.clipping->profileRecords.size(), 4u);
    ASSERT_EQ(m.clipping->profilePrimitives.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m.clipping->profiledPlanes.getValue(i), 2);
        EXPECT_EQ(m.clipping->profilePrimitives.getValue(i).count, 2);
    }
    ASSERT_GE(m.clipping->planeHierarchy.size(), 3);
    EXPECT_EQ(m.clipping->planeHierarchy.getValue(2), (std::vector<int>{0, 1, 2, 3}));
}

TEST(AdvancedClipProfiler, CutsTheDocumentsMeshes)
{
    measuretest::MeasureDocument m;
    m.clipping->planes = {bvxmath::Tuple<float, 4>(0, 0, 1, -0.5f), bvxmath::Tuple<float, 4>(0, 0, 1, -7.0f)};
    AdvancedClipProfiler profiler(m.doc, 0.001f);
    ASSERT_TRUE(profiler.create(nullptr));
    ASSERT_EQ(m.clipping->profilePoints.size(), 2u);
    EXPECT_TRUE(m.clipping->profilePoints[1].empty());
    int lines = 0;
    float length = 0.0f;
    for (const bvxsg::Edge& e : m.clipping->profileRecords) {
        lines += e.kind == bvxsg::Edge::KIND_LINE;
        length += e.extent;
    }
    EXPECT_EQ(lines, 4) << "the cube's section: a square of four edges";
    EXPECT_NEAR(length, 4.0f, 1e-4f);
}

TEST(AdvancedClipProfiler, WithoutMeshesTheOldProfileStays)
{
    measuretest::MeasureDocument m;
    m.clipping->planes = {bvxmath::Tuple<float, 4>(0, 0, 1, -0.5f)};
    m.clipping->profilePoints = {{1, 2, 3}};
    m.td.rt->mesh.rows.clear();
    AdvancedClipProfiler profiler(m.doc, 0.001f);
    EXPECT_FALSE(profiler.create(nullptr));
    EXPECT_EQ(m.clipping->profilePoints.size(), 1u);
}

} // namespace
} // namespace bvxmeasure
