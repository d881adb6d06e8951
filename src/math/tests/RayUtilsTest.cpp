/*
 * Checks rays, the ray helpers and the byte colour conversion. A ray is an origin and a direction,
 * and a hit is given as a signed parameter t along the direction, so values below 0 lie behind the
 * origin. The intersection tests fill their outputs with marker values first, because the helpers
 * differ in what they leave there after a miss.
 */
#include "math/ColorUtils.h"
#include "math/MatrixUtils.h"
#include "math/RayUtils.h"

#include "TestTuples.h"

#include <cmath>

using bvxmath::MatrixUtils;
using bvxmath::Ray;
using bvxmath::RayUtils;
using bvxmath::Tuple;
using namespace bvxmathtest;

namespace {

TEST(Ray, StoresFieldsAsGiven)
{
    // The direction of length 7 must come back unchanged; a caller that needs a unit vector has to
    // supply one.
    Ray r(V3f(1, 2, 3), V3f(0, 0, 7));
    EXPECT_TRUE(near(V3f(0, 0, 7), r.direction(), 0));
    const Ray other(V3f(), V3f(1, 0, 0));
    r = other;
    EXPECT_TRUE(near(V3f(), r.origin(), 0));
    EXPECT_TRUE(near(V3f(1, 0, 0), Ray(r).direction(), 0));
}

TEST(RayUtils, CreateRayThroughPixels)
{
    // With the identity, pixels map straight to the range -1 to 1, with y pointing up: x = 2 * 0 /
    // 100 - 1 = -1 and y = 1 - 2 * 0 / 100 = 1 for the top left pixel.
    const M id = MatrixUtils::createIdentity();
    Ray r = RayUtils::createRay(0, 0, 100, 100, id);
    EXPECT_TRUE(near(V3f(-1, 1, 0), r.origin()));
    EXPECT_TRUE(near(V3f(0, 0, 1), r.direction()));
    r = RayUtils::createRay(50, 50, 100, 100, id);
    EXPECT_TRUE(near(V3f(0, 0, 0), r.origin()));
    // Width and height are used separately: 2 * 100 / 200 - 1 = 0 and 1 - 2 * 25 / 100 = 0.5.
    r = RayUtils::createRay(100, 25, 200, 100, id);  // non-square viewport
    EXPECT_TRUE(near(V3f(0, 0.5f, 0), r.origin()));

    // Depth scaled by 4 and moved: the direction is still a unit vector.
    M m = MatrixUtils::multiply(MatrixUtils::createTranslation(V3f(1, 2, 3)),
                                MatrixUtils::createScaling(V3f(1, 1, 4)));
    r = RayUtils::createRay(50, 50, 100, 100, m);
    EXPECT_TRUE(near(V3f(1, 2, 3), r.origin()));
    EXPECT_TRUE(near(V3f(0, 0, 1), r.direction()));
}

TEST(RayUtils, RayPlaneIntersectionAndProjection)
{
    const Ray r(V3f(1, 1, 5), V3f(0, 0, -1));
    V3f p(9, 9, 9);
    float t = -7;
    // Going down from z = 5 to the plane z = 1 takes t = 4. For z = 8 below t is -3, and that
    // still counts as a hit.
    ASSERT_TRUE(RayUtils::intersection(r, V4f(0, 0, 1, -1), p, t));
    EXPECT_TRUE(near(V3f(1, 1, 1), p));
    EXPECT_FLOAT_EQ(4.0f, t);
    ASSERT_TRUE(RayUtils::intersection(r, V4f(0, 0, 1, -8), p, t));  // behind the origin
    EXPECT_FLOAT_EQ(-3.0f, t);

    // The markers are set again because the earlier hits overwrote them; only then does the
    // parallel case show that nothing is written.
    p = V3f(9, 9, 9);
    t = -7;
    EXPECT_FALSE(RayUtils::intersection(r, V4f(1, 0, 0, 0), p, t));  // parallel
    EXPECT_TRUE(near(V3f(9, 9, 9), p, 0));
    EXPECT_EQ(-7.0f, t);

    V3f foot;
    // t is the dot product of the offset (3, 4, 0) with the direction (1, 0, 0), which is 3, and
    // the foot lies that far along the ray.
    RayUtils::project(Ray(V3f(0, 0, 0), V3f(1, 0, 0)), V3f(3, 4, 0), t, foot);
    EXPECT_FLOAT_EQ(3.0f, t);
    EXPECT_TRUE(near(V3f(3, 0, 0), foot));
}

TEST(RayUtils, RayTriangleIntersection)
{
    const V3f a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    const V3f down(0, 0, -1);
    // The triangle lies in z = 0 and the ray points straight down, so a hit keeps x and y, and the
    // distance equals the starting z: 5 from above and -5 from below. Edges and corners count as
    // inside.
    struct Case
    {
        const char* name;
        V3f origin;
        bool hit;
    } const cases[] = {
        {"inside", {0.25f, 0.25f, 5}, true},
        {"outside", {1, 1, 5}, false},
        {"on an edge", {0.5f, 0, 5}, true},
        {"on the hypotenuse", {0.5f, 0.5f, 5}, true},
        {"on a corner", {1, 0, 5}, true},
        {"just outside", {-0.001f, 0.5f, 5}, false},
        {"from below", {0.25f, 0.25f, -5}, true},  // the line, not the half-line
    };
    for (const Case& cs : cases) {
        float dist = -1;
        V3f hit(9, 9, 9), normal(9, 9, 9);
        EXPECT_EQ(cs.hit,
                  RayUtils::rayTriangleIntersect(Ray(cs.origin, down), a, b, c, dist, hit, normal))
            << cs.name;
        if (cs.hit) {
            EXPECT_TRUE(near(V3f(cs.origin[0], cs.origin[1], 0), hit)) << cs.name;
            EXPECT_FLOAT_EQ(cs.origin[2], dist) << cs.name;
            EXPECT_TRUE(near(V3f(0, 0, 1), normal)) << cs.name;
        } else {
            // When the ray meets the plane outside the triangle, the outputs are reset to zero.
            // This differs from the cases below, where they keep what the caller had.
            EXPECT_TRUE(near(V3f(), hit, 0)) << cs.name;
            EXPECT_TRUE(near(V3f(), normal, 0)) << cs.name;
            EXPECT_EQ(0.0f, dist) << cs.name;
        }
    }

    // Degenerate triangle and parallel ray: outputs untouched.
    struct Untouched
    {
        const char* name;
        Ray ray;
        V3f a, b, c;
    } const untouched[] = {
        {"degenerate", Ray(V3f(0, 0, 5), down), {0, 0, 0}, {1, 1, 0}, {2, 2, 0}},
        {"point triangle", Ray(V3f(0, 0, 5), down), {1, 1, 1}, {1, 1, 1}, {1, 1, 1}},
        {"parallel", Ray(V3f(0, 0, 5), V3f(1, 0, 0)), a, b, c},
    };
    // Distance, hit and normal get separate markers, so a write to one of them shows up by itself.
    for (const Untouched& u : untouched) {
        float dist = -1;
        V3f hit(9, 9, 9), normal(8, 8, 8);
        EXPECT_FALSE(RayUtils::rayTriangleIntersect(u.ray, u.a, u.b, u.c, dist, hit, normal))
            << u.name;
        EXPECT_EQ(-1.0f, dist) << u.name;
        EXPECT_TRUE(near(V3f(9, 9, 9), hit, 0)) << u.name;
        EXPECT_TRUE(near(V3f(8, 8, 8), normal, 0)) << u.name;
    }
}

TEST(ColorUtils, BytesToUnitFloats)
{
    // 255 maps to exactly 1, and 128 / 255 is the same float division the conversion is expected
    // to do, which is why tolerance 0 holds.
    const V4f expected(1, 0, 128 / 255.0f, 1);
    EXPECT_TRUE(near(expected, bvxmath::ColorUtils::create(255, 0, 128, 255), 0));
    const unsigned char rgba[4] = {255, 0, 128, 255};
    EXPECT_TRUE(near(expected, bvxmath::ColorUtils::create(rgba), 0));
}

} // namespace
