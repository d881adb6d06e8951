/*
 * Checks quaternions stored as (x, y, z, w), with w last. The create overloads are told apart by
 * their arguments: axis and angle give a quaternion, a quaternion gives a matrix, and a matrix
 * gives a quaternion. The tests chain these conversions and compare the result with MatrixUtils,
 * which builds the same rotation on its own.
 */
#include "math/MatrixUtils.h"
#include "math/QuatUtils.h"
#include "math/TupleUtils.h"

#include "TestTuples.h"

#include <cmath>

using bvxmath::MatrixUtils;
using bvxmath::QuatUtils;
using bvxmath::Tuple;
using namespace bvxmathtest;

namespace {

// q and -q are the same rotation.
::testing::AssertionResult sameRotation(const V4f& a, const V4f& b)
{
    const V4f neg(-b[0], -b[1], -b[2], -b[3]);
    // Both signs are tried because a matrix cannot tell them apart, so a conversion back may
    // return either.
    if (near(a, b, 1e-5) || near(a, neg, 1e-5))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << bvxmathtest::str(a) << " vs " << bvxmathtest::str(b);
}

TEST(QuatUtils, AxisAngleAndBack)
{
    // The axis is normalised and the angle halved: sin and cos of a quarter of pi are both the
    // square root of 0.5, and they land in z and w.
    const V4f q = QuatUtils::create(V3f(0, 0, 2), kPi / 2);
    const float h = std::sqrt(0.5f);
    EXPECT_TRUE(near(V4f(0, 0, h, h), q));
    EXPECT_NEAR(kPi / 2, QuatUtils::getAngle(q), 1e-5f);
    EXPECT_TRUE(near(V3f(0, 0, 1), QuatUtils::getAxis(q)));

    // Without rotation there is no axis, and the zero vector comes back instead of NaN.
    EXPECT_TRUE(near(V3f(0, 0, 0), QuatUtils::getAxis(V4f(0, 0, 0, 1)), 0));
    EXPECT_EQ(0.0f, QuatUtils::getAngle(V4f(0, 0, 0, 1)));
    // Near the identity the divisor is 1: (x, y, z) as stored.
    EXPECT_TRUE(near(V3f(1e-4f, 0, 0), QuatUtils::getAxis(V4f(1e-4f, 0, 0, 1)), 0));
    // A w of 1.5 lies outside the range of acos, and the NaN is passed on rather than clamped.
    EXPECT_TRUE(std::isnan(QuatUtils::getAngle(V4f(0, 0, 0, 1.5f))));
}

TEST(QuatUtils, MatrixRoundTripsOverEveryBranch)
{
    // The trace of the 3x3 part is 1 + 2 * cos(angle). The first three rows keep it positive; a
    // half turn brings it to -1 with w near 0, so the largest component has to come from x, y or
    // z. The ties cover two of these being equal.
    struct Case
    {
        const char* name;
        V3f axis;
        float angle;
    } const cases[] = {
        {"identity", {0, 0, 1}, 0},
        {"quarter about y", {0, 1, 0}, kPi / 2},
        {"general", {1, 2, 3}, 1.2f},
        {"half turn about x", {1, 0, 0}, kPi},
        {"half turn about y", {0, 1, 0}, kPi},
        {"half turn about z", {0, 0, 1}, kPi},
        {"half turn, x = y tie", {1, 1, 0}, kPi},
        {"half turn, x = z tie", {1, 0, 1}, kPi},
        {"half turn, y = z tie", {0, 1, 1}, kPi},
        {"half turn about a general axis", {1, -2, 0.5f}, kPi},
    };
    for (const Case& c : cases) {
        const V4f q = QuatUtils::create(c.axis, c.angle);
        const M m = QuatUtils::create(q);
        const V4f back = QuatUtils::create(m);
        EXPECT_TRUE(sameRotation(q, back)) << c.name;
        // Comparing matrices needs no allowance for sign, so it backs up the check above.
        EXPECT_TRUE(near(m, QuatUtils::create(back), 1e-5)) << c.name;
        EXPECT_TRUE(near(m, MatrixUtils::createRotation(c.angle, c.axis), 1e-6)) << c.name;
    }

    EXPECT_TRUE(near(V4f(0, 0, 0, 1), QuatUtils::create(MatrixUtils::createIdentity()), 0));
    M halfZ = MatrixUtils::createIdentity();
    // Diagonal (-1, -1, 1) is an exact half turn about z, free of the rounding in kPi, so
    // tolerance 0 can be used.
    halfZ[0] = halfZ[5] = -1;
    EXPECT_TRUE(near(V4f(0, 0, 1, 0), QuatUtils::create(halfZ), 0));
}

TEST(QuatUtils, QuaternionToMatrixRotatesVectors)
{
    // The inner create makes the quaternion, the outer one the matrix. A quarter turn about x
    // takes y to z.
    const M m = QuatUtils::create(QuatUtils::create(V3f(1, 0, 0), kPi / 2));
    EXPECT_TRUE(near(V3f(0, 0, 1), MatrixUtils::transformVector(m, V3f(0, 1, 0))));
    EXPECT_EQ(1.0f, m[15]);
    EXPECT_EQ(0.0f, m[12]);
}

TEST(QuatUtils, Interpolate)
{
    const V4f q = QuatUtils::create(V3f(0, 1, 0), 1.0f);
    EXPECT_TRUE(near(V4f(0, 0, 0, 1), QuatUtils::interpolate(q, 0.0f)));
    EXPECT_TRUE(near(q, QuatUtils::interpolate(q, 1.0f)));
    // Interpolation starts at the identity and scales the angle: half of 1 radian about the same
    // axis is 0.5.
    EXPECT_TRUE(near(QuatUtils::create(V3f(0, 1, 0), 0.5f), QuatUtils::interpolate(q, 0.5f)));
    // The identity has no axis: it stays the identity, never NaN.
    for (float t : {0.0f, 0.5f, 1.0f})
        EXPECT_TRUE(near(V4f(0, 0, 0, 1), QuatUtils::interpolate(V4f(0, 0, 0, 1), t), 0));
}

} // namespace
