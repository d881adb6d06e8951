// Polygon faces split into triangles: simple polygons give n - 2 triangles covering exactly
// their area with their own winding; broken ones still end.
#include "KitFixture.h"

#include "cadkit/engine/Triangulate.h"

#include <cmath>

namespace bvxcad::test {
namespace {

using Pts = std::vector<std::array<double, 3>>;

// Signed area in the xy plane.
double area2(const Pts& p, std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    // The cross product of ab and ac is twice the area, positive when the corners turn
    // counter-clockwise: (0,0), (1,0), (0,1) gives 1 for an area of 0.5.
    return (p[b][0] - p[a][0]) * (p[c][1] - p[a][1]) - (p[c][0] - p[a][0]) * (p[b][1] - p[a][1]);
}
double polygonArea2(const Pts& p)
{
    double s = 0;
    // j trails i by one corner and starts at the last, so the closing edge counts too. The result
    // is doubled like that of area2, so the two compare directly: the unit square gives 2.
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        s += p[j][0] * p[i][1] - p[i][0] * p[j][1];
    return s;
}

Pts circle(int n, bool clockwise)
{
    Pts p;
    for (int i = 0; i < n; ++i) {
        const double a = (clockwise ? -1 : 1) * 2 * M_PI * i / n;
        p.push_back({std::cos(a), std::sin(a), 0});
    }
    return p;
}
// A star of n points: every other corner reflex.
Pts star(int n)
{
    Pts p;
    for (int i = 0; i < 2 * n; ++i) {
        const double a = M_PI * i / n, r = i % 2 ? 0.3 : 1.0;
        p.push_back({r * std::cos(a), r * std::sin(a), 0});
    }
    return p;
}
// A comb: n teeth along x, all of them reflex at their roots.
Pts comb(int n)
{
    // Each tooth is 1 wide and stands on a base 1 high and 2 wide. Teeth are added from right to
    // left, which keeps the outline counter-clockwise. comb(50) has 4 * 50 + 2 = 202 corners and
    // an area of 50 * 11 = 550.
    Pts p = {{0, 0, 0}, {double(2 * n), 0, 0}};
    for (int i = n; i > 0; --i) {
        p.push_back({2.0 * i, 10, 0});
        p.push_back({2.0 * i - 1, 10, 0});
        p.push_back({2.0 * i - 1, 1, 0});
        p.push_back({2.0 * i - 2, 1, 0});
    }
    return p;
}

TEST(Triangulate, SimplePolygonsAreCoveredWithTheirOwnWinding)
{
    struct Case {
        const char* name;
        Pts pts;
    };
    const std::vector<Case> cases = {
        {"square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
        {"L shape", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}},
        {"L shape, clockwise", {{0, 2, 0}, {1, 2, 0}, {1, 1, 0}, {2, 1, 0}, {2, 0, 0}, {0, 0, 0}}},
        {"star", star(12)},
        {"comb", comb(50)},
        {"30,000 corners", circle(30000, false)},
        {"30,000 corners, clockwise", circle(30000, true)},
        {"big star", star(10000)},
        {"big comb", comb(5000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint32_t> t = engine::triangulatePolygon(c.pts);
        ASSERT_EQ(t.size(), 3 * (c.pts.size() - 2));
        const double whole = polygonArea2(c.pts);
        double sum = 0;
        for (std::size_t i = 0; i < t.size(); i += 3) {
            // Must come before area2, which would read outside the points with an index past the
            // end.
            ASSERT_TRUE(t[i] < c.pts.size() && t[i + 1] < c.pts.size() && t[i + 2] < c.pts.size());
            const double a = area2(c.pts, t[i], t[i + 1], t[i + 2]);
            EXPECT_GE(a * whole, 0) << "triangle " << i / 3 << " turns the other way";
            sum += a;
        }
        // As no triangle turns the other way, surplus area cannot be cancelled by a negative one
        // and shows in the sum. The tolerance grows with the polygon, with a small fixed floor.
        EXPECT_NEAR(sum, whole, 1e-9 * std::abs(whole) + 1e-12);
    }
}

TEST(Triangulate, PolygonsInAnyPlaneAndBrokenOnesEnd)
{
    // The square standing in the xz and yz planes, then faces no polygon should be.
    const Pts xz = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    const Pts yz = {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}};
    // Seen along z, both squares collapse to a line, so a split that always dropped z would find
    // no area to work with.
    EXPECT_EQ(engine::triangulatePolygon(xz).size(), 6u);
    EXPECT_EQ(engine::triangulatePolygon(yz).size(), 6u);
    const double nan = std::nan("");
    struct Case {
        const char* name;
        Pts pts;
    };
    // Corners 10 and 400 are both outer tips of this star of 1,000 corners, so swapping them makes
    // the outline cross itself.
    Pts crossing = star(500);
    std::swap(crossing[10], crossing[400]);
    const std::vector<Case> broken = {
        {"bow tie", {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}}},
        {"all on a line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}},
        {"one point repeated", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}},
        {"not a number", {{0, 0, 0}, {1, 0, 0}, {nan, 1, 0}, {0, 1, 0}}},
        {"crossing star", crossing},
    };
    for (const Case& c : broken) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint32_t> t = engine::triangulatePolygon(c.pts);
        EXPECT_EQ(t.size() % 3, 0u);
        // Fewer triangles than n - 2, even none, are accepted here. Each case has at least 4
        // corners, so the unsigned subtraction cannot wrap.
        EXPECT_LE(t.size(), 3 * (c.pts.size() - 2));
        for (std::uint32_t i : t)
            EXPECT_LT(i, c.pts.size());
    }
}

TEST_F(CadkitTest, ObjFacesOfManyCornersAreSplitHere)
{
    // One face of 30,000 corners, a quad and a triangle in one mesh, and a line.
    std::string text;
    const Pts big = circle(30000, false);
    for (const auto& p : big)
        text += "v " + std::to_string(1000 * p[0]) + " " + std::to_string(1000 * p[1]) + " 0\n";
    text += "v 1500 0 0\nv 1600 0 0\nv 1600 100 0\nv 1500 100 0\nf";
    // OBJ counts vertices from 1: the big face takes 1 to 30000, and the four corners added above
    // are 30001 to 30004.
    for (int i = 1; i <= 30000; ++i)
        text += " " + std::to_string(i);
    text += "\nf 30001 30002 30003 30004\nf 30001 30002 30003\nl 30001 30003\n";
    auto m = mustLoad(write("bigface.obj", text));
    ASSERT_TRUE(m);
    const auto polys = items(*m, ItemKind::PolyBrep);
    ASSERT_EQ(polys.size(), 1u);
    ASSERT_TRUE(polys[0]->tess);
    // Corners that fall in line in single precision are left out; the area stays whole.
    const Tess3D& t = *polys[0]->tess;
    double sum = 0;
    // The number of indices a corner takes, provided the first face holds all the triangles of the
    // mesh. The position is the last index of each group: with a stride of 2 it is read at i + 1,
    // i + 3 and i + 5.
    const std::size_t stride = t.indices.size() / (3 * t.faces.at(0).sizes.at(0));
    for (std::size_t i = 0; i < t.indices.size(); i += 3 * stride) {
        const double* a = &t.coords[3 * t.indices[i + stride - 1]];
        const double* b = &t.coords[3 * t.indices[i + 2 * stride - 1]];
        const double* c = &t.coords[3 * t.indices[i + 3 * stride - 1]];
        sum += 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]));
    }
    // Scaling by 1000 multiplies the area by 1e6, giving about 3,141,593. The quad adds 100 * 100
    // and the triangle half of that; they overlap, but both count.
    EXPECT_NEAR(sum, 0.5 * polygonArea2(big) * 1e6 + 10000 + 5000, 1.0);
    EXPECT_EQ(items(*m, ItemKind::PolyWire).size(), 1u);
}

} // namespace
} // namespace bvxcad::test
