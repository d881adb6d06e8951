/*
 * Checks the plane helpers on small cases whose answers can be worked out by hand. A plane is four
 * numbers (a, b, c, d) with a*x + b*y + c*z + d = 0, so z = 2 is (0, 0, 1, -2). The tests go from
 * building a plane and measuring distance to projection, then to intersections and the circle
 * through three points. Where a helper can fail, the output arguments start with marker values if
 * the test also pins what failure leaves in them.
 */
#include "math/PlaneUtils.h"

#include "TestTuples.h"

#include <cmath>

using bvxmath::PlaneUtils;
using bvxmath::Tuple;
using namespace bvxmathtest;

namespace {

TEST(PlaneUtils, CreateDistanceAndSides)
{
    // The first argument is a point on the plane, the second a normal of any length. (0, 0, 5) is
    // reduced to unit length, which is what makes distance return real units.
    const V4f p = PlaneUtils::create(V3f(0, 0, 2), V3f(0, 0, 5));
    EXPECT_TRUE(near(V4f(0, 0, 1, -2), p, 0));
    // The distance is signed: 5 - 2 = 3 on the side the normal points to, 0 - 2 = -2 on the other.
    EXPECT_FLOAT_EQ(3.0f, PlaneUtils::distance(p, V3f(7, 7, 5)));
    EXPECT_FLOAT_EQ(-2.0f, PlaneUtils::distance(p, V3f(0, 0, 0)));

    EXPECT_TRUE(PlaneUtils::checkSameSide(p, V3f(0, 0, 3), V3f(1, 1, 4)));
    EXPECT_FALSE(PlaneUtils::checkSameSide(p, V3f(0, 0, 3), V3f(0, 0, 1)));
    EXPECT_FALSE(PlaneUtils::checkSameSide(p, V3f(1, 1, 2), V3f(0, 0, 3)));  // on the plane
    // A point on the plane belongs to neither side, so even two such points do not count as being
    // on the same side.
    EXPECT_FALSE(PlaneUtils::checkSameSide(p, V3f(1, 1, 2), V3f(0, 0, 2)));
}

TEST(PlaneUtils, PointOnPlaneAndProjection)
{
    // The point lies on the first axis, in the order x, y, z, whose coefficient is large enough,
    // at -d divided by that coefficient. For (0, -2, 1, 4) y is taken, giving -4 / -2 = 2.
    struct Case
    {
        V4f plane;
        V3f point;
    } const cases[] = {
        {{0, 0, 2, -4}, {0, 0, 2}},
        {{0.0005f, 0, 1, -3}, {0, 0, 3}},  // x coefficient under the axis threshold
        {{0.001f, 0, 1, -3}, {3000, 0, 0}},  // at the threshold x is taken
        {{0, -2, 1, 4}, {0, 2, 0}},
        {{0, 0, 0, 5}, {0, 0, 0}},  // degenerate: the origin
    };
    // The tolerance is wider than the default because neighbouring floats near 3000 are already
    // about 0.00024 apart.
    for (const Case& c : cases)
        EXPECT_TRUE(near(c.point, PlaneUtils::getPointOnPlane(c.plane), 1e-3))
            << bvxmathtest::str(c.plane);

    const V4f z1(0, 0, 1, -1);
    EXPECT_TRUE(near(V3f(3, -4, 1), PlaneUtils::project(V3f(3, -4, 9), z1)));
    // The distance of (2, 2, 5) from this plane is the square root of 2; going back that far along
    // the diagonal normal lands on (1, 1, 5), and z is unaffected.
    const V4f diag = PlaneUtils::create(V3f(1, 1, 0), V3f(1, 1, 0));
    EXPECT_TRUE(near(V3f(1, 1, 5), PlaneUtils::project(V3f(2, 2, 5), diag)));
}

TEST(PlaneUtils, SegmentIntersection)
{
    const V4f z0(0, 0, 1, 0);
    struct Case
    {
        V3f p1, p2;
        bool hit;
        V3f at;
    } const cases[] = {
        {{0, 0, 1}, {0, 0, -1}, true, {0, 0, 0}},
        {{1, 2, 3}, {3, 2, -1}, true, {2.5f, 2, 0}},
        {{0, 0, 1}, {0, 0, 2}, false, {}},       // both on one side
        {{0, 0, 0}, {0, 0, 4}, true, {0, 0, 0}},  // an end on the plane counts
        {{0, 0, 0}, {5, 0, 0}, false, {}},       // in the plane: parallel
        {{1, 1, 0}, {1, 1, 0}, false, {}},       // zero-length line on the plane
    };
    for (const Case& c : cases) {
        V3f out(9, 9, 9);
        EXPECT_EQ(c.hit, PlaneUtils::getIntersection(z0, c.p1, c.p2, out))
            << bvxmathtest::str(c.p1) << bvxmathtest::str(c.p2);
        // The output is compared only on a hit; on a miss this test says nothing about it.
        if (c.hit) {
            EXPECT_TRUE(near(c.at, out));
        }
    }
}

TEST(PlaneUtils, PlanePlaneIntersection)
{
    V3f p, p2;
    ASSERT_TRUE(PlaneUtils::intersect(V4f(1, 0, 0, 0), V4f(0, 1, 0, 0), p, p2, 1e-6f));
    // The second point is the first moved by the cross product of the two normals, here x cross y
    // = z. In the next case x cross z = -y, which gives (1, -1, 2).
    EXPECT_TRUE(near(V3f(0, 0, 0), p));
    EXPECT_TRUE(near(V3f(0, 0, 1), p2));

    // x = 1 and z = 2: the line (1, t, 2); the point nearest the origin is (1, 0, 2).
    ASSERT_TRUE(PlaneUtils::intersect(V4f(1, 0, 0, -1), V4f(0, 0, 1, -2), p, p2, 1e-6f));
    EXPECT_TRUE(near(V3f(1, 0, 2), p));
    EXPECT_TRUE(near(V3f(1, -1, 2), p2));

    V3f q(7, 7, 7), q2(8, 8, 8);
    EXPECT_FALSE(PlaneUtils::intersect(V4f(0, 0, 1, 0), V4f(0, 0, 1, -3), q, q2, 1e-6f));
    // Normals pointing opposite ways, with different lengths, are still parallel.
    EXPECT_FALSE(PlaneUtils::intersect(V4f(0, 0, 1, 0), V4f(0, 0, -2, 1), q, q2, 1e-6f));
    EXPECT_TRUE(near(V3f(7, 7, 7), q, 0));  // untouched
    EXPECT_TRUE(near(V3f(8, 8, 8), q2, 0));
}

TEST(PlaneUtils, CircleThroughThreePoints)
{
    struct Case
    {
        const char* name;
        V3f p1, p2, p3;
        bool ok;
        V3f centre;
        float radius;
        V3f normal;
    } const cases[] = {
        {"half circle", {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, true, {0, 0, 0}, 1.0f, {0, 0, 1}},
        {"right angle at p1", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, true, {0.5f, 0.5f, 0},
         std::sqrt(0.5f), {0, 0, 1}},
        {"clockwise in x = 2", {2, 0, 1}, {2, 1, 0}, {2, 0, -1}, true, {2, 0, 0}, 1.0f,
         {-1, 0, 0}},
        {"p2 equals p1", {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, false, {}, 0, {}},
        {"p3 equals p1", {1, 1, 1}, {2, 2, 2}, {1, 1, 1}, false, {}, 0, {}},
        {"collinear", {0, 0, 0}, {1, 0, 0}, {3, 0, 0}, false, {}, 0, {}},
        {"collinear backwards", {0, 0, 0}, {1, 0, 0}, {-3, 0, 0}, false, {}, 0, {}},
        {"nearly collinear", {0, 0, 0}, {1, 0, 0}, {2, 1e-4f, 0}, false, {}, 0, {}},
    };
    for (const Case& c : cases) {
        const V3f before(-9, -9, -9);
        // On failure the three outputs differ: the centre keeps its old value, while radius and
        // normal are set to zero. The start values are neither zero nor a valid result, so both
        // behaviours show.
        V3f centre = before, normal(5, 5, 5);
        float radius = -1;
        EXPECT_EQ(c.ok, PlaneUtils::circle(c.p1, c.p2, c.p3, 0.001f, centre, radius, normal))
            << c.name;
        EXPECT_TRUE(near(c.ok ? c.centre : before, centre)) << c.name;
        EXPECT_NEAR(c.radius, radius, 1e-5f) << c.name;
        EXPECT_TRUE(near(c.normal, normal)) << c.name;
    }
}

} // namespace
