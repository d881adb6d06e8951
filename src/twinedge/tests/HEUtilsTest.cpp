/*
 * Small meshes go through run(), which builds their polylines, checks that the three output lists
 * fit together and returns them as an Output. The tests then compare the raw lists, the polylines
 * as point numbers, or the multiset of directed segments, which does not depend on how sides were
 * chained. Index words are offsets into the coordinates, so point n appears as 3 * n. The last
 * tests cover unusable input and how long the linked records live.
 */
#include "twinedge/HEUtils.h"
#include "twinedge/HalfEdge.h"

#include "TestMeshes.h"

#include <gtest/gtest.h>

#include <map>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

using bvxheutils::HEUtils;

namespace {

using bvxtest::Mesh;

// The unit square (0, 1, 2, 3) as the triangles (0, 1, 2) and (0, 2, 3), the second with the
// given normal offset.
Mesh square(int secondNormal = 0)
{
    // Both triangles wind the same way, so the diagonal runs c to a in the first and a to c in the
    // second, and the two half-edges can pair as twins.
    Mesh m;
    const int a = m.point(0, 0, 0), b = m.point(1, 0, 0), c = m.point(1, 1, 0),
              d = m.point(0, 1, 0);
    m.tri(a, b, c);
    m.tri(a, c, d, secondNormal);
    return m;
}

struct Output
{
    std::vector<int> points, starts, counts;
    std::shared_ptr<bvxhe::Edge> first;

    // Polylines as lists of point numbers.
    std::vector<std::vector<int>> polylines() const
    {
        std::vector<std::vector<int>> out;
        for (std::size_t i = 0; i < counts.size(); ++i) {
            std::vector<int> line;
            // A word is the offset of a point's x coordinate: word 6 is point 2.
            for (int k = 0; k < counts[i]; ++k)
                line.push_back(points[starts[i] + k] / 3);
            out.push_back(line);
        }
        return out;
    }
    // Directed segments (from, to) of all polylines.
    std::multiset<std::pair<int, int>> segments() const
    {
        // A multiset keeps repeats, so a segment drawn twice is counted twice instead of passing
        // unnoticed.
        std::multiset<std::pair<int, int>> s;
        for (const auto& line : polylines())
            for (std::size_t k = 1; k < line.size(); ++k)
                s.insert({line[k - 1], line[k]});
        return s;
    }
};

Output run(const Mesh& m, bool withNormals = false, int layout = 1,
           const std::vector<std::uint32_t>* words = nullptr)
{
    // words stands in for the mesh's own index words, which lets a test give other layouts or
    // broken input over the same coordinates.
    const std::vector<std::uint32_t>& w = words ? *words : m.words;
    const float tolerance = 0.001f;
    Output o;
    if (withNormals) {
        HEUtils h(m.coords.data(), m.normals.data(), w.data(), static_cast<int>(w.size()), layout,
                  tolerance);
        o.first = h.build(o.points, o.starts, o.counts);
    } else {
        HEUtils h(m.coords.data(), w.data(), static_cast<int>(w.size()), layout, tolerance);
        o.first = h.build(o.points, o.starts, o.counts);
    }
    // Output lists are consistent with each other.
    EXPECT_EQ(o.starts.size(), o.counts.size());
    // Each polyline has to start where the one before it ended: counts 3 and 2 need starts 0 and 3
    // and five points in all, with no gap or overlap.
    int pos = 0;
    for (std::size_t i = 0; i < o.counts.size(); ++i) {
        EXPECT_EQ(pos, o.starts[i]);
        EXPECT_GE(o.counts[i], 2);
        pos += o.counts[i];
    }
    EXPECT_EQ(static_cast<std::size_t>(pos), o.points.size());
    return o;
}

typedef std::multiset<std::pair<int, int>> Segments;

TEST(HEUtils, SingleTriangleGivesItsThreeSides)
{
    Mesh m;
    const int a = m.point(0, 0, 0), b = m.point(1, 0, 0), c = m.point(0, 1, 0);
    m.tri(a, b, c);
    const Output o = run(m);
    // The corners measure 90, 45 and 45 degrees and each ends a polyline, so every vertex is
    // written twice, as the end of one side and the start of the next.
    EXPECT_EQ((std::vector<int>{0, 3, 3, 6, 6, 0}), o.points);
    EXPECT_EQ((std::vector<int>{0, 2, 4}), o.starts);
    EXPECT_EQ((std::vector<int>{2, 2, 2}), o.counts);
    ASSERT_TRUE(o.first);
    // The builder is gone: the first half-edge is a lone edge with its links cleared.
    EXPECT_FALSE(o.first->origin);
    EXPECT_FALSE(o.first->next);
    EXPECT_FALSE(o.first->face);
    EXPECT_FALSE(o.first->twin);
    EXPECT_TRUE(o.first->hard);
}

TEST(HEUtils, ObtuseCornerContinuesThePolyline)
{
    Mesh m;
    // 150 degrees at b.
    const int a = m.point(-1, 0, 0), b = m.point(0, 0, 0);
    // Both sides at b have length 1, so the corners at a and c are 15 degrees each: the line goes
    // on through b and breaks at the other two.
    const int c = m.point(std::cos(M_PI / 6), std::sin(M_PI / 6), 0);
    m.tri(a, b, c);
    const Output o = run(m);
    EXPECT_EQ((std::vector<std::vector<int>>{{a, b, c}, {c, a}}), o.polylines());
    EXPECT_EQ((std::vector<int>{0, 3}), o.starts);
}

TEST(HEUtils, ZeroLengthSideMakesACorner)
{
    // b lies on a: the junction at b has no angle (NaN) and ends the polyline like a corner.
    Mesh m;
    const int a = m.point(0, 0, 0), b = m.point(0, 0, 0), c = m.point(1, 0, 0);
    m.tri(a, b, c);
    const Output o = run(m);
    // The junction at a touches the zero-length side as well, and at c the two sides fold straight
    // back on each other, so none of the three junctions joins.
    EXPECT_EQ((std::vector<std::vector<int>>{{a, b}, {b, c}, {c, a}}), o.polylines());
}

TEST(HEUtils, AllLayoutsReadTheSameTriangles)
{
    const Mesh m = square();
    const Output ref = run(m);
    // These are the two triangles of square() as offsets: points 0, 1, 2 and 0, 2, 3.
    const std::uint32_t t[2][3] = {{0, 3, 6}, {0, 6, 9}};
    const std::uint32_t X = 0xFFFFFFFFu;  // skipped words
    struct Case
    {
        int layout;
        std::vector<std::uint32_t> perTriangle;  // with A, B, C marking the vertex words
    };
    // The markers are far larger than any offset of this mesh, so they cannot be mistaken for one
    // when they are replaced below.
    const std::uint32_t A = 0xA0000000u, B = 0xB0000000u, C = 0xC0000000u;
    // Layout 0 has its vertices at words 1, 3 and 5 of 6, layout 2 at 2, 5 and 8 of 9, layout 3 at
    // 2, 4 and 6 of 7. Layout 1 is the reference itself.
    const Case cases[] = {
        {0, {0, A, X, B, X, C}},
        {2, {0, X, A, X, X, B, X, X, C}},
        {3, {0, X, A, X, B, X, C}},
    };
    for (const Case& cs : cases) {
        std::vector<std::uint32_t> words;
        for (const auto& tri : t) {
            for (std::uint32_t w : cs.perTriangle)
                words.push_back(w == A ? tri[0] : w == B ? tri[1] : w == C ? tri[2] : w);
        }
        const Output o = run(m, false, cs.layout, &words);
        EXPECT_EQ(ref.points, o.points) << "layout " << cs.layout;
        EXPECT_EQ(ref.counts, o.counts) << "layout " << cs.layout;
    }
}

TEST(HEUtils, FlatSquareHidesItsDiagonalAndAFoldShowsIt)
{
    struct Case
    {
        const char* name;
        double dz;  // height of d above the diagonal's midpoint
        Segments expected;
    };
    const Segments sides = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
    Segments folded = sides;
    // A crease is drawn from both of its sides, so the fold adds the diagonal once in each
    // direction.
    folded.insert({0, 2});
    folded.insert({2, 0});
    const Case cases[] = {
        {"flat", 0.0, sides},
        {"folded 90 degrees", 1.0, folded},
    };
    for (const Case& cs : cases) {
        Mesh m;
        const int a = m.point(0, 0, 0), b = m.point(1, 0, 0), c = m.point(1, 1, 0);
        // The height sqrt(0.5) is half the diagonal's length, which gives the second triangle a
        // right angle at d and sides of length 1. Its plane stands upright on the diagonal, at 90
        // degrees to the first triangle.
        const int d = cs.dz == 0 ? m.point(0, 1, 0) : m.point(0.5, 0.5, cs.dz * std::sqrt(0.5));
        m.tri(a, b, c);
        m.tri(a, c, d);
        const Output o = run(m);
        EXPECT_EQ(cs.expected, o.segments()) << cs.name;
        // The sides of each triangle meet at 90 or 45 degrees, so no two of them join and each
        // polyline is a single side.
        for (int n : o.counts)
            EXPECT_EQ(2, n) << cs.name;
    }
}

TEST(HEUtils, GivenNormalsDecideHardness)
{
    struct Case
    {
        double n2[3];
        bool hard;
    } const cases[] = {
        {{0, 0, 1}, false},
        {{0, 0.5, 0.866}, false},  // within 0.575 per component
        {{0, 0.576, 0.817}, true},
        {{0, 1, 0}, true},
    };
    for (const Case& cs : cases) {
        // The second triangle names the normal at offset 3, the second one added below. The
        // coordinates are flat, so only the given normals can make the diagonal hard.
        Mesh m = square(3);
        m.normal(0, 0, 1);
        m.normal(cs.n2[0], cs.n2[1], cs.n2[2]);
        const Output o = run(m, true);
        // The four outer sides are there in both cases; a hard diagonal adds its two directions
        // and makes six. The third case differs by 0.576 in y, just past the limit.
        EXPECT_EQ(cs.hard ? 6u : 4u, o.segments().size()) << cs.n2[1];
        EXPECT_EQ(cs.hard ? 1u : 0u, o.segments().count({0, 2})) << cs.n2[1];
    }
}

TEST(HEUtils, ClosedCubeShowsEveryEdgeInBothDirections)
{
    const Mesh m = bvxtest::cube();
    Segments expected;
    // Each face gives its four outer sides in its own direction, so a cube edge appears once from
    // each of its two faces. The diagonals inside the flat faces are not expected.
    for (const auto& q : bvxtest::kCubeQuads)
        for (int k = 0; k < 4; ++k)
            expected.insert({q[k], q[(k + 1) % 4]});
    const Output o = run(m);
    // All corners are right angles, so the 24 directed sides stay 24 separate polylines.
    EXPECT_EQ(24u, o.counts.size());
    EXPECT_EQ(expected, o.segments());
}

// Offsets far apart (coordinates with gaps, few triangles) give the same twins, polylines and
// order as the same mesh packed.
TEST(HEUtils, SparseOffsetsGiveThePackedResult)
{
    Mesh packed;
    int v[8];
    // The bits of i are the x, y and z of a unit cube's corner: corner 5 is (1, 0, 1).
    for (int i = 0; i < 8; ++i)
        v[i] = packed.point(i & 1, (i >> 1) & 1, (i >> 2) & 1);
    // An open box (no top) with one side folded in: boundary, creases and smooth diagonals.
    const int quads[5][4] = {{0, 2, 3, 1}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        packed.tri(v[q[0]], v[q[1]], v[q[2]]);
        packed.tri(v[q[0]], v[q[2]], v[q[3]]);
    }
    const int spread = 500;  // point n at offset 3 * spread * n
    Mesh sparse;
    // Point 7 lands at offset 10500, inside the 12000 doubles that 24 packed ones times 500 make.
    sparse.coords.assign(packed.coords.size() * spread, 0.0);
    for (std::size_t p = 0; p < packed.coords.size() / 3; ++p)
        for (int k = 0; k < 3; ++k)
            sparse.coords[3 * spread * p + k] = packed.coords[3 * p + k];
    sparse.words = packed.words;
    // Only the three vertex words of each group of four are scaled; the first word is left as it
    // is.
    for (std::size_t w = 0; w < sparse.words.size(); w += 4)
        for (std::size_t k = 1; k < 4; ++k)
            sparse.words[w + k] *= spread;
    const Output a = run(packed), b = run(sparse);
    ASSERT_FALSE(a.counts.empty());
    EXPECT_EQ(a.counts, b.counts);
    ASSERT_EQ(a.points.size(), b.points.size());
    // Comparing place by place, not as a set, also checks the order of the polylines and of the
    // points in them.
    for (std::size_t i = 0; i < a.points.size(); ++i)
        EXPECT_EQ(a.points[i] * spread, b.points[i]) << i;
}

TEST(HEUtils, StraightJunctionsSplitAndBentOnesJoin)
{
    // A strip whose lower boundary runs through four points; its other sides turn at corners.
    struct Case
    {
        const char* name;
        double bendDegrees;
        std::size_t polylines;
    } const cases[] = {
        {"straight: 180 degrees split", 0.0, 8},  // 3 + 3 + 2 sides
        {"bent by 10 degrees: joined", 10.0, 6},  // 1 + 3 + 2
    };
    for (const Case& cs : cases) {
        Mesh m;
        int bottom[4], top[4];
        // Segment i of the lower boundary heads i bends below the x axis.
        double x = 0, y = 0;
        for (int i = 0; i < 4; ++i) {
            bottom[i] = m.point(x, y, 0);
            // With 10 degrees the three segments head 0, -10 and -20 degrees, so they meet at 170
            // degrees and join, while at exactly 180 degrees they split.
            const double heading = -i * cs.bendDegrees * M_PI / 180;
            x += std::cos(heading);
            y += std::sin(heading);
        }
        // The upper boundary is straight (exactly 180 degrees at each junction).
        for (int i = 0; i < 4; ++i)
            top[i] = m.point(m.coords[3 * bottom[i]], 5, 0);
        for (int i = 0; i < 3; ++i) {
            m.tri(bottom[i], bottom[i + 1], top[i + 1]);
            m.tri(bottom[i], top[i + 1], top[i]);
        }
        const Output o = run(m);
        EXPECT_EQ(cs.polylines, o.counts.size()) << cs.name;
        if (cs.bendDegrees != 0) {
            ASSERT_FALSE(o.counts.empty());
            // The first side of the first triangle begins the lower boundary, so the joined line
            // is expected first, with all four points in order.
            EXPECT_EQ((std::vector<int>{bottom[0], bottom[1], bottom[2], bottom[3]}),
                      o.polylines()[0])
                << cs.name;
        }
    }
}

TEST(HEUtils, EveryHardHalfEdgeIsDrawnExactlyOnce)
{
    // A rough height field with holes and some triangles turned over (so that directed edges
    // repeat), checked against a direct reading of the hard-edge rule.
    struct Case
    {
        unsigned seed;
        int holeEvery, flipEvery;
    } const cases[] = {{1u, 0, 0}, {7u, 9, 0}, {42u, 7, 11}, {2024u, 5, 6}};
    for (const Case& cs : cases) {
        // The numbers follow from the seed alone, so a failing case can be run again with the same
        // mesh. The arithmetic is unsigned, where overflow wraps by definition.
        unsigned state = cs.seed;
        auto rnd = [&state]() {
            state = state * 1103515245u + 12345u;
            return (state >> 16) & 0x7FFF;
        };
        Mesh m;
        const int n = 13;
        // Points are added row by row, which is what lets j * n + i name them below. Heights are
        // 0, 0.4 or 0.8, so both smooth and hard edges can occur.
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                m.point(i, j, (rnd() % 3) * 0.4);
        std::vector<std::vector<int>> tris;
        for (int j = 0; j + 1 < n; ++j) {
            for (int i = 0; i + 1 < n; ++i) {
                const int p = j * n + i;
                for (std::vector<int> t : {std::vector<int>{p, p + 1, p + n + 1},
                                           std::vector<int>{p, p + n + 1, p + n}}) {
                    // A zero switches holes off, and testing it first also avoids a remainder by
                    // zero.
                    if (cs.holeEvery && rnd() % cs.holeEvery == 0)
                        continue;
                    // Swapping two corners reverses the winding, so a side shared with an unturned
                    // neighbour runs the same way in both triangles and its direction repeats.
                    if (cs.flipEvery && rnd() % cs.flipEvery == 0)
                        std::swap(t[1], t[2]);
                    tris.push_back(t);
                    m.tri(t[0], t[1], t[2]);
                }
            }
        }

        // Reference: the first half-edge of each direction keeps the key and pairs with the
        // first of the opposite direction; normals as the builder computes them.
        auto normal = [&m](const std::vector<int>& t) {
            float p[3][3];
            for (int k = 0; k < 3; ++k)
                for (int c = 0; c < 3; ++c)
                    p[k][c] = static_cast<float>(m.coords[3 * t[k] + c]);
            // The cross product keeps its own length, so the comparison below depends on the size
            // of the triangles as well as on the angle between them.
            const float u[3] = {p[1][0] - p[2][0], p[1][1] - p[2][1], p[1][2] - p[2][2]};
            const float v[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
            return std::vector<float>{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                      u[0] * v[1] - u[1] * v[0]};
        };
        // Emplace leaves an existing key alone, so the first half-edge of a direction stays its
        // keeper. Half-edge 3 * t + k is side k of triangle t, and dividing by 3 gives the
        // triangle back.
        std::map<std::pair<int, int>, std::size_t> keeper;
        for (std::size_t t = 0; t < tris.size(); ++t)
            for (int k = 0; k < 3; ++k)
                keeper.emplace(std::make_pair(tris[t][k], tris[t][(k + 1) % 3]), 3 * t + k);
        Segments expected;
        for (std::size_t t = 0; t < tris.size(); ++t) {
            for (int k = 0; k < 3; ++k) {
                const int f = tris[t][k], to = tris[t][(k + 1) % 3];
                // A side stays hard unless it is its direction's keeper, the opposite direction
                // exists and its ends differ. Boundaries and repeated directions therefore need no
                // case of their own.
                bool hard = true;
                const auto mine = keeper.find({f, to});
                const auto other = keeper.find({to, f});
                if (mine->second == 3 * t + k && other != keeper.end() && f != to) {
                    const std::vector<float> a = normal(tris[t]), b = normal(tris[other->second / 3]);
                    hard = false;
                    // Written as a negated >=, the test would count a NaN difference as hard,
                    // which a plain > would not.
                    for (int c = 0; c < 3; ++c)
                        hard = hard || !(0.575f >= std::fabs(a[c] - b[c]));
                }
                if (hard)
                    expected.insert({f, to});
            }
        }
        const Segments drawn = run(m).segments();
        std::vector<std::pair<int, int>> missing, extra;
        // Both multisets are sorted, as set_difference needs, and repeats count: a segment drawn
        // twice but expected once is left over in extra.
        std::set_difference(expected.begin(), expected.end(), drawn.begin(), drawn.end(),
                            std::back_inserter(missing));
        std::set_difference(drawn.begin(), drawn.end(), expected.begin(), expected.end(),
                            std::back_inserter(extra));
        EXPECT_TRUE(missing.empty() && extra.empty())
            << "seed " << cs.seed << ": " << missing.size() << " missing, first (" 
            << (missing.empty() ? -1 : missing[0].first) << ", "
            << (missing.empty() ? -1 : missing[0].second) << "); " << extra.size() << " extra";
    }
}

TEST(HEUtils, BadInputAddsNothing)
{
    Mesh m;
    const int a = m.point(0, 0, 0), b = m.point(1, 0, 0), c = m.point(0, 1, 0);
    m.tri(a, b, c);
    const Output whole = run(m);

    std::vector<std::uint32_t> partial = m.words;
    // Layout 1 takes four words per triangle, so these seven words hold one whole triangle and a
    // rest that has to be ignored.
    partial.insert(partial.end(), {0, 3, 6});  // three words of a second triangle
    const Output o = run(m, false, 1, &partial);
    EXPECT_EQ(whole.points, o.points);
    EXPECT_EQ(whole.counts, o.counts);

    // Known layouts run from 0 to 3, so -1 and 4 lie just outside either end.
    for (int layout : {-1, 4, 7}) {
        const Output bad = run(m, false, layout);
        EXPECT_FALSE(bad.first) << layout;
        EXPECT_TRUE(bad.points.empty() && bad.starts.empty() && bad.counts.empty()) << layout;
    }
    // The vector is empty but its address is not null, so run() uses it instead of the mesh's
    // words.
    std::vector<std::uint32_t> none;
    const Output empty = run(m, false, 1, &none);
    EXPECT_FALSE(empty.first);
    EXPECT_TRUE(empty.starts.empty());

    std::vector<int> points, starts, counts;
    // The builder is called directly because run() cannot pass null words. The count of 8 would be
    // two whole triangles, so it is the missing array that has to stop the build.
    HEUtils nullWords(m.coords.data(), nullptr, 8, 1, 0.001f);
    EXPECT_FALSE(nullWords.build(points, starts, counts));
    EXPECT_TRUE(points.empty() && starts.empty() && counts.empty());
}

TEST(HEUtils, RepeatedDirectedEdgeGetsNoTwin)
{
    Mesh m;
    const int a = m.point(0, 0, 0), b = m.point(1, 0, 0), c = m.point(0.5, 1, 0),
              d = m.point(0.5, -1, 0), e = m.point(0.5, 2, 0);
    m.tri(a, b, c);
    m.tri(b, a, d);  // proper neighbour across (a, b)
    m.tri(a, b, e);  // repeats the direction a to b
    const Output o = run(m);
    const Segments s = o.segments();
    // The first two triangles lie flat on either side of a-b and pair up, which hides their shared
    // side in both directions. What is left is the third triangle's a to b, with no twin to pair
    // with.
    EXPECT_EQ(1u, s.count({a, b}));  // the third triangle's, hard
    EXPECT_EQ(0u, s.count({b, a}));
}

TEST(HEUtils, RecordsAreFreedAndCopiesShareThem)
{
    const Mesh m = square();

    // Weak pointers watch the records without keeping them alive, so expiry shows that the last
    // owner has gone.
    std::weak_ptr<bvxhe::Triangle> face;
    std::weak_ptr<bvxhe::Edge> twin;
    {
        std::vector<int> points, starts, counts;
        auto h = std::make_unique<HEUtils>(m.coords.data(), m.words.data(),
                                           static_cast<int>(m.words.size()), 1, 0.0f);
        const auto first = h->build(points, starts, counts);
        ASSERT_TRUE(first && first->face);
        face = first->face;
        // From a to b, two steps of next lead to c to a. Its twin is the second triangle's a to c,
        // which is why the origin checked below is point 0.
        twin = first->next->next->twin;  // c to a, paired with a to c
        ASSERT_FALSE(twin.expired());
        EXPECT_EQ(0, twin.lock()->origin->index);

        HEUtils copy(*h);
        // Once the last builder is gone the first half-edge loses its links, as
        // SingleTriangleGivesItsThreeSides shows. Here the copy still shares the records, so the
        // links have to survive the original.
        h.reset();
        // The copy still holds a linked mesh.
        EXPECT_TRUE(first->next && first->face);
        EXPECT_FALSE(face.expired());
    }
    // Every record is gone once the builders and the caller's first half-edge are.
    EXPECT_TRUE(face.expired());
    EXPECT_TRUE(twin.expired());
}

} // namespace
