// The flat hard-edge builder against a plain reading of the half-edge walk it replaces: twins
// paired through a map, records linked by number, seeds in a queue, chains cut at corners. The
// polylines must match point for point and in order, since their order names the edges.
#include "twinedge/HardEdges.h"
#include "twinedge/HEUtils.h"
#include "twinedge/RepeatedLines.h"

#include "TestMeshes.h"

#include "math/PointUtils.h"
#include "math/TupleEqualTo.h"
#include "math/TupleUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

typedef bvxmath::Tuple<float, 3> Vec3;
typedef bvxmath::TupleUtils<float, 3> V3;

struct Polylines
{
    std::vector<int> points, starts, counts;
};

using bvxtest::Mesh;

Vec3 at(const double* v, std::size_t i)
{
    return Vec3(float(v[i]), float(v[i + 1]), float(v[i + 2]));
}

// The walk over linked half-edge records, step by step as the record builder took it.
Polylines reference(const Mesh& m)
{
    struct Layout
    {
        int words, a, b, c;
    };
    const Layout layouts[] = {{6, 1, 3, 5}, {4, 1, 2, 3}, {9, 2, 5, 8}, {7, 2, 4, 6}};
    const Layout& l = layouts[m.layout];
    const std::size_t triangles = m.words.size() / l.words;
    const std::size_t none = ~std::size_t(0);
    std::vector<std::uint32_t> origin(3 * triangles);
    std::vector<Vec3> normal(triangles);
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::uint32_t* w = &m.words[t * l.words];
        origin[3 * t] = w[l.a];
        origin[3 * t + 1] = w[l.b];
        origin[3 * t + 2] = w[l.c];
        if (!m.normals.empty()) {
            normal[t] = at(m.normals.data(), w[0]);
        } else {
            const Vec3 pa = at(m.coords.data(), w[l.a]), pb = at(m.coords.data(), w[l.b]),
                       pc = at(m.coords.data(), w[l.c]);
            normal[t] = bvxmath::PointUtils::cross(V3::subtract(pb, pc), V3::subtract(pb, pa));
        }
    }
    const auto next = [](std::size_t s) { return s % 3 == 2 ? s - 2 : s + 1; };
    // The first half-edge of each direction pairs with the first of the opposite one.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::size_t> first;
    for (std::size_t s = 0; s < origin.size(); ++s)
        first.emplace(std::make_pair(origin[s], origin[next(s)]), s);
    std::vector<std::size_t> twin(origin.size(), none);
    for (std::size_t s = 0; s < origin.size(); ++s) {
        const std::uint32_t from = origin[s], to = origin[next(s)];
        const auto back = first.find({to, from});
        if (from != to && first[{from, to}] == s && back != first.end())
            twin[s] = back->second;
    }
    const bvxmath::TupleEqualTo<float, 3> same(0.575f);
    const auto hard = [&](std::size_t s) {
        return twin[s] == none || !same(normal[s / 3], normal[twin[s] / 3]);
    };

    std::vector<bool> visited(origin.size(), false);
    std::vector<std::vector<std::size_t>> chains;
    const auto gather = [&](std::size_t start) {
        if (visited[start])
            return;
        std::deque<std::size_t> seeds{start};
        while (!seeds.empty()) {
            std::size_t e = seeds.front();
            seeds.pop_front();
            std::vector<std::size_t> chain;
            while (e != none && !visited[e]) {
                visited[e] = true;
                if (hard(e)) {
                    chain.push_back(e);
                    seeds.push_back(twin[e]);
                    seeds.push_back(twin[next(e)]);
                    e = next(e);
                } else {
                    e = next(twin[e]);
                }
            }
            if (!chain.empty())
                chains.push_back(chain);
        }
    };
    std::map<std::uint32_t, std::size_t> firstOfVertex;
    for (std::size_t s = 0; s < origin.size(); ++s)
        firstOfVertex.emplace(origin[s], s);
    for (const auto& v : firstOfVertex)
        gather(v.second);
    for (std::size_t s = 0; s < origin.size(); ++s)
        gather(s);

    Polylines out;
    out.starts.push_back(0);
    std::size_t open = 0;
    const auto record = [&]() {
        out.counts.push_back(int(open));
        out.starts.push_back(out.starts.back() + int(open));
        open = 0;
    };
    const auto p = [&](std::uint32_t offset) { return at(m.coords.data(), offset); };
    for (const auto& chain : chains) {
        out.points.push_back(int(origin[chain.front()]));
        open = 1;
        for (std::size_t i = 1; i < chain.size(); ++i) {
            const std::uint32_t o = origin[chain[i - 1]], a = origin[chain[i]],
                                d = origin[next(chain[i])];
            const Vec3 ad = V3::subtract(p(a), p(d)), ao = V3::subtract(p(a), p(o));
            const float angle = std::acos(V3::dot(ad, ao) / (V3::magnitude(ad) * V3::magnitude(ao))) *
                                57.2957764f;
            if (open == 0) {
                out.points.push_back(int(o));
                ++open;
            }
            out.points.push_back(int(a));
            ++open;
            if (!(angle > 135.0f && angle != 180.0f))
                record();
        }
        if (open == 0) {
            out.points.push_back(int(origin[chain.back()]));
            ++open;
        }
        out.points.push_back(int(origin[next(chain.back())]));
        ++open;
        record();
    }
    out.starts.pop_back();
    return out;
}

// ---- meshes ----------------------------------------------------------------------------------

// A grid of n x n squares: heights from height(i, j), or wrapped into a torus when closed;
// some triangles left out or turned over at random when asked.
Mesh grid(int n, bool closed, double (*height)(int, int), unsigned seed = 0, int holeEvery = 0,
          int flipEvery = 0)
{
    Mesh m;
    const int side = closed ? n : n + 1;
    for (int j = 0; j < side; ++j) {
        for (int i = 0; i < side; ++i) {
            if (closed) {
                // Large, so that the unscaled face normals of neighbours differ past the tolerance
                // around the inner ring.
                const double u = 2 * M_PI * i / n, v = 2 * M_PI * j / n, r = 30 + 10 * std::cos(v);
                m.point(r * std::cos(u), r * std::sin(u), 10 * std::sin(v));
            } else {
                m.point(i, j, height(i, j));
            }
        }
    }
    unsigned state = seed;
    const auto rnd = [&state]() {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFF;
    };
    const auto id = [&](int i, int j) { return (j % side) * side + (i % side); };
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            int t[2][3] = {{id(i, j), id(i + 1, j), id(i + 1, j + 1)},
                           {id(i, j), id(i + 1, j + 1), id(i, j + 1)}};
            for (auto& tri : t) {
                if (holeEvery && rnd() % holeEvery == 0)
                    continue;
                if (flipEvery && rnd() % flipEvery == 0)
                    std::swap(tri[1], tri[2]);
                m.tri(tri[0], tri[1], tri[2]);
            }
        }
    }
    return m;
}

double corrugated(int i, int)
{
    const int k = i % 8;
    return 0.5 * std::min(k, 8 - k);
}

double rough(int i, int j)
{
    return ((i * 7 + j * 13) % 3) * 0.4;
}

// Three fins on one edge (a, b), and a fourth triangle repeating a direction of it.
Mesh nonManifold()
{
    Mesh m;
    const int a = m.point(0, 0, 0), b = m.point(1, 0, 0);
    const int c = m.point(0.5, 1, 0), d = m.point(0.5, -1, 0), e = m.point(0.5, 0, 1),
              f = m.point(0.5, 0.2, 0.1);
    m.tri(a, b, c);
    m.tri(b, a, d);
    m.tri(a, b, e);
    m.tri(b, a, f);
    m.tri(b, c, e);
    return m;
}

// A strip with a triangle of two equal corners, one of zero area (three points on a line) and
// one whose side joins a vertex to itself.
Mesh degenerate()
{
    Mesh m = grid(3, false, corrugated);
    const int a = m.point(0, 5, 0), b = m.point(1, 5, 0), c = m.point(2, 5, 0);
    m.tri(a, b, c);
    m.tri(a, a, b);
    m.tri(0, 1, 1);
    m.tri(b, a, 4);
    return m;
}

// Two grids side by side whose shared border has points of equal coordinates but other numbers,
// so the seam is a boundary twice.
Mesh duplicateVertices()
{
    Mesh m = grid(4, false, rough);
    const int base = static_cast<int>(m.coords.size() / 3);
    for (int j = 0; j <= 4; ++j)
        for (int i = 0; i <= 4; ++i)
            m.point(4 + i, j, rough(4 + i, j));
    const auto id = [base](int i, int j) { return base + j * 5 + i; };
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            m.tri(id(i, j), id(i + 1, j), id(i + 1, j + 1));
            m.tri(id(i, j), id(i + 1, j + 1), id(i, j + 1));
        }
    return m;
}

// Square cells of random heights (0 to 2 in steps of 0.5) with a wall to the +x and +y
// neighbour, points shared by position as a welded STL gives them: nearly every edge is hard,
// walls between equal heights fold into triangles with repeated corners, and the walks give
// hundreds of thousands of short chains.
Mesh steppedCells(int cells, unsigned seed)
{
    Mesh m;
    std::map<std::tuple<int, int, int>, int> points;
    const auto at = [&](int x, int y, int halves) {
        const auto key = std::make_tuple(x, y, halves);
        const auto found = points.find(key);
        if (found != points.end())
            return found->second;
        const int p = m.point(x, y, 0.5 * halves);
        points.emplace(key, p);
        return p;
    };
    unsigned state = seed;
    std::vector<int> height(std::size_t(cells) * std::size_t(cells));
    for (int& h : height) {
        state = state * 1103515245u + 12345u;
        h = int((state >> 16) % 5);
    }
    const auto z = [&](int i, int j) { return height[std::size_t(i) * std::size_t(cells) + std::size_t(j)]; };
    const auto quad = [&](int a, int b, int c, int d) {
        m.tri(a, b, c);
        m.tri(a, c, d);
    };
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            const int h = z(i, j);
            quad(at(i, j, h), at(i + 1, j, h), at(i + 1, j + 1, h), at(i, j + 1, h));
            if (i + 1 < cells)
                quad(at(i + 1, j, h), at(i + 1, j, z(i + 1, j)), at(i + 1, j + 1, z(i + 1, j)), at(i + 1, j + 1, h));
            if (j + 1 < cells)
                quad(at(i, j + 1, h), at(i + 1, j + 1, h), at(i + 1, j + 1, z(i, j + 1)), at(i, j + 1, z(i, j + 1)));
        }
    return m;
}

// The same mesh with normals given per triangle (layout 0: a normal word before each vertex):
// every second triangle tilted past the tolerance.
Mesh givenNormals()
{
    Mesh src = grid(6, false, corrugated);
    Mesh m;
    m.coords = src.coords;
    m.layout = 0;
    for (std::size_t w = 0; w < src.words.size(); w += 4) {
        const std::uint32_t n = static_cast<std::uint32_t>(m.normals.size());
        const bool tilt = (w / 4) % 2 == 1;
        m.normals.insert(m.normals.end(), {0.0, tilt ? 0.7 : 0.0, tilt ? 0.7 : 1.0});
        m.words.insert(m.words.end(), {n, src.words[w + 1], n, src.words[w + 2], n, src.words[w + 3]});
    }
    return m;
}

// Vertex offsets far apart (gaps in the coordinates), so that vertices are renumbered.
Mesh sparse(Mesh m)
{
    const std::size_t spread = 300;
    std::vector<double> coords(m.coords.size() * spread, 0.0);
    for (std::size_t p = 0; p < m.coords.size() / 3; ++p)
        for (int k = 0; k < 3; ++k)
            coords[3 * spread * p + k] = m.coords[3 * p + k];
    m.coords.swap(coords);
    for (std::size_t w = 0; w < m.words.size(); w += 4)
        for (std::size_t k = 1; k < 4; ++k)
            m.words[w + k] *= spread;
    return m;
}

Polylines flat(const Mesh& m, std::uint32_t unit = 1, const std::vector<std::uint32_t>* words = nullptr)
{
    const std::vector<std::uint32_t>& w = words ? *words : m.words;
    Polylines out;
    bvxheutils::HardEdges h(m.coords.data(), m.normals.empty() ? nullptr : m.normals.data(), w.data(),
                            w.size(), m.layout, unit);
    h.build(out.points, out.starts, out.counts);
    return out;
}

TEST(HardEdges, GivesThePolylinesOfTheRecordWalkInItsOrder)
{
    struct Case
    {
        const char* name;
        Mesh mesh;
    };
    const Case cases[] = {
        {"open grid with creases", grid(10, false, corrugated)},
        {"closed torus", grid(12, true, nullptr)},
        {"coarse torus with turned triangles", grid(8, true, nullptr, 5u, 0, 4)},
        {"cube", bvxtest::cube()},
        {"non-manifold edge", nonManifold()},
        {"degenerate triangles", degenerate()},
        {"duplicate vertices", duplicateVertices()},
        {"holes and turned triangles", grid(14, false, rough, 42u, 6, 7)},
        {"given normals", givenNormals()},
        {"sparse offsets", sparse(grid(6, false, rough, 3u, 5, 5))},
        // Large enough for the work to be split over threads.
        {"large corrugated grid", grid(270, false, corrugated, 9u, 40, 50)},
        // Chains enough for their cutting into polylines to be split into several blocks.
        {"stepped cells", steppedCells(120, 11u)},
    };
    for (const Case& c : cases) {
        const Polylines want = reference(c.mesh);
        const Polylines got = flat(c.mesh);
        EXPECT_FALSE(want.counts.empty()) << c.name;
        EXPECT_EQ(want.points, got.points) << c.name;
        EXPECT_EQ(want.starts, got.starts) << c.name;
        EXPECT_EQ(want.counts, got.counts) << c.name;

        // The record builder gives the same through its own interface.
        Polylines records;
        bvxheutils::HEUtils he(c.mesh.coords.data(), c.mesh.normals.empty() ? nullptr : c.mesh.normals.data(),
                               c.mesh.words.data(), static_cast<int>(c.mesh.words.size()), c.mesh.layout,
                               0.001f);
        he.build(records.points, records.starts, records.counts);
        EXPECT_EQ(want.points, records.points) << c.name;
        EXPECT_EQ(want.counts, records.counts) << c.name;
    }
}

TEST(HardEdges, PointNumbersGiveTheOffsetsResultDividedByThree)
{
    // Words that are point numbers (unit 3) read the same coordinates and normals as offsets.
    for (const Mesh& m : {grid(9, false, rough, 7u, 8, 9), givenNormals()}) {
        std::vector<std::uint32_t> numbers = m.words;
        for (std::uint32_t& w : numbers)
            w /= 3;
        const Polylines offsets = flat(m), byNumber = flat(m, 3, &numbers);
        ASSERT_FALSE(offsets.points.empty());
        ASSERT_EQ(offsets.points.size(), byNumber.points.size());
        for (std::size_t i = 0; i < offsets.points.size(); ++i)
            EXPECT_EQ(offsets.points[i] / 3, byNumber.points[i]) << i;
        EXPECT_EQ(offsets.counts, byNumber.counts);
    }
}

TEST(HardEdges, AppendsAfterWhatTheListsHold)
{
    const Mesh m = bvxtest::cube();
    const Polylines alone = flat(m);
    Polylines more;
    more.points = {7, 8};
    more.starts = {0};
    more.counts = {2};
    bvxheutils::HardEdges h(m.coords.data(), nullptr, m.words.data(), m.words.size(), m.layout);
    h.build(more.points, more.starts, more.counts);
    ASSERT_EQ(alone.counts.size() + 1, more.counts.size());
    for (std::size_t l = 0; l < alone.counts.size(); ++l) {
        EXPECT_EQ(alone.starts[l] + 2, more.starts[l + 1]);
        EXPECT_EQ(alone.counts[l], more.counts[l + 1]);
    }
}

TEST(HardEdges, EveryCreaseOnceWhenRepeatsAreRemoved)
{
    // The walk gives a crease from both of its faces; removing the repeats leaves the first of
    // each set of lines with the same points (either way round), in the walk's order, and every
    // hard side of the walk still lies on a line left.
    struct Case {
        const char* name;
        Mesh mesh;
        bool repeats; // whether the walk gives any line twice
    };
    const Case cases[] = {
        {"cube", bvxtest::cube(), true},
        {"open grid with creases", grid(10, false, corrugated), true},
        {"non-manifold edge", nonManifold(), true},
        {"stepped cells", steppedCells(120, 11u), true},
        {"flat grid: its rim only", grid(10, false, [](int, int) { return 0.0; }), false},
    };
    for (const Case& c : cases) {
        const Polylines walked = flat(c.mesh);
        Polylines left = walked;
        const std::size_t removed = bvxheutils::removeRepeatedLines(left.points, left.starts, left.counts);
        EXPECT_EQ(removed > 0, c.repeats) << c.name;
        // The reference: a line stays when no earlier line has its points in either order.
        std::set<std::vector<int>> seen;
        std::vector<std::vector<int>> want;
        std::set<std::pair<int, int>> sides;
        for (std::size_t l = 0; l < walked.starts.size(); ++l) {
            std::vector<int> line(walked.points.begin() + walked.starts[l],
                                  walked.points.begin() + walked.starts[l] + walked.counts[l]);
            for (std::size_t k = 1; k < line.size(); ++k)
                sides.insert(std::minmax(line[k - 1], line[k]));
            std::vector<int> back(line.rbegin(), line.rend());
            if (!seen.count(line) && !seen.count(back))
                want.push_back(line);
            seen.insert(line);
        }
        ASSERT_EQ(left.starts.size(), want.size()) << c.name;
        ASSERT_EQ(left.starts.size() + removed, walked.starts.size()) << c.name;
        std::set<std::pair<int, int>> covered;
        for (std::size_t l = 0; l < want.size(); ++l) {
            const std::vector<int> line(left.points.begin() + left.starts[l],
                                        left.points.begin() + left.starts[l] + left.counts[l]);
            ASSERT_EQ(line, want[l]) << c.name << " " << l;
            for (std::size_t k = 1; k < line.size(); ++k)
                covered.insert(std::minmax(line[k - 1], line[k]));
        }
        EXPECT_EQ(covered, sides) << c.name;
    }
}

} // namespace
