/*
 * Checks component-wise arithmetic on tuples of three and four floats or doubles, and the cross
 * product of two 3D vectors. Some helpers return a new tuple, while multiply, divide and normalize
 * change their argument in place. Edge cases get tests of their own: the clamp in angle, ties and
 * NaN in greater and lesser, and division by zero, which follows floating-point rules without a
 * guard.
 */
#include "math/PointUtils.h"
#include "math/TupleUtils.h"

#include "TestTuples.h"

#include <cmath>
#include <limits>

using bvxmath::PointUtils;
using bvxmath::Tuple;
using namespace bvxmathtest;

namespace {

typedef bvxmath::TupleUtils<float, 3> U3f;
typedef bvxmath::TupleUtils<float, 4> U4f;
typedef bvxmath::TupleUtils<double, 3> U3d;
typedef bvxmath::TupleUtils<double, 4> U4d;

TEST(TupleUtils, ComponentWiseArithmetic)
{
    const V3f a(1, 2, 3), b(4, -5, 6);
    EXPECT_TRUE(near(V3f(5, -3, 9), U3f::add(a, b)));
    EXPECT_TRUE(near(V3f(-3, 7, -3), U3f::subtract(a, b)));
    EXPECT_TRUE(near(V3f(2, 4, 6), U3f::scale(a, 2.0f)));
    EXPECT_FLOAT_EQ(1 * 4 - 2 * 5 + 3 * 6, U3f::dot(a, b));
    // The difference is (0, 3, 4), whose length is 5.
    EXPECT_FLOAT_EQ(5.0f, U3f::distance(V3f(1, 1, 1), V3f(1, 4, 5)));

    // A copy is taken because multiply and divide overwrite their argument; a itself is still
    // needed for the comparison.
    V3f v = a;
    U3f::multiply(v, 3.0f);
    EXPECT_TRUE(near(V3f(3, 6, 9), v));
    U3f::divide(v, 3.0f);
    EXPECT_TRUE(near(a, v));

    V3f n(3, 0, 4);
    U3f::normalize(n);
    EXPECT_TRUE(near(V3f(0.6f, 0, 0.8f), n));

    // The choice is made for each component, so the result (2, 5, 3) can be a mix equal to neither
    // input.
    EXPECT_TRUE(near(V3f(2, 5, 3), U3f::greater(V3f(1, 5, 3), V3f(2, 4, 3))));
    EXPECT_TRUE(near(V3f(1, 4, 3), U3f::lesser(V3f(1, 5, 3), V3f(2, 4, 3))));
    EXPECT_TRUE(near(V3f(0, 0, 1), PointUtils::cross(V3f(1, 0, 0), V3f(0, 1, 0))));
    EXPECT_TRUE(near(V3f(-3, 6, -3), PointUtils::cross(V3f(1, 2, 3), V3f(4, 5, 6))));
}

TEST(TupleUtils, FourComponentFormsCountW)
{
    EXPECT_FLOAT_EQ(2.0f, U4f::magnitude(V4f(0, 0, 0, 2)));
    // w takes part like any other component: 1 + 2 + 3 + 2 = 8.
    EXPECT_FLOAT_EQ(8.0f, U4f::dot(V4f(1, 1, 1, 1), V4f(1, 2, 3, 2)));
    V4f q(0, 0, 0, 4);
    U4f::normalize(q);
    EXPECT_TRUE(near(V4f(0, 0, 0, 1), q));

    typedef Tuple<double, 4> V4d;
    EXPECT_DOUBLE_EQ(std::sqrt(30.0), U4d::magnitude(V4d(1, 2, 3, 4)));
    EXPECT_TRUE(near(V4d(3, 1, 3, 4), U4d::greater(V4d(3, 0, 1, 4), V4d(2, 1, 3, 4))));
}

TEST(TupleUtils, DoubleFormsKeepDoublePrecisionButAngleIsSingle)
{
    typedef Tuple<double, 3> V3d;
    const V3d a(1.0, 1e-9, 0.0);
    EXPECT_DOUBLE_EQ(std::sqrt(1.0 + 1e-18), U3d::magnitude(a));
    // Floats near 1 are about 1.2e-7 apart, so the 1e-9 would be lost if the sum passed through
    // float.
    EXPECT_DOUBLE_EQ(1.0 + 1e-9, U3d::dot(a, V3d(1.0, 1.0, 0.0)));
    const double ang = U3d::angle(V3d(1, 0, 0), V3d(0.5, std::sqrt(0.75), 0));
    // The angle is rounded to float and widened again, so the expected value takes the same route
    // and can be compared exactly.
    EXPECT_EQ(static_cast<double>(static_cast<float>(std::acos(0.5))), ang);
}

TEST(TupleUtils, AngleClampsTheDotProduct)
{
    // angle expects unit vectors and does not normalise. The clamp is there for rounding:
    // 1.0000001 squared is a little above 1, and acos would return NaN for it.
    struct Case
    {
        V3f a, b;
        float expected;
    } const cases[] = {
        {{1, 0, 0}, {1, 0, 0}, 0.0f},
        {{1, 0, 0}, {-1, 0, 0}, kPi},
        {{1, 0, 0}, {0, 1, 0}, kPi / 2},
        {{2, 0, 0}, {2, 0, 0}, 0.0f},    // dot 4 clamped to 1, no normalisation
        {{-2, 0, 0}, {2, 0, 0}, kPi},    // dot -4 clamped to -1
        {{1.0000001f, 0, 0}, {1.0000001f, 0, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        const float got = U3f::angle(c.a, c.b);
        EXPECT_FALSE(std::isnan(got));
        EXPECT_NEAR(c.expected, got, 1e-6f);
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The clamp must not turn a NaN dot product into a valid angle.
    EXPECT_TRUE(std::isnan(U3f::angle(V3f(nan, 0, 0), V3f(1, 0, 0))));
}

TEST(TupleUtils, TiesAndNaNTakeTheSecondArgument)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const V3f a(nan, 1, -0.0f), b(5, nan, 0.0f);
    // Both pick the first value only if it compares strictly greater or less, otherwise the
    // second. So NaN against 5 gives 5, but 1 against NaN gives NaN, and swapping the arguments
    // can change the result.
    const V3f g = U3f::greater(a, b), l = U3f::lesser(a, b);
    EXPECT_EQ(5.0f, g[0]);
    EXPECT_TRUE(std::isnan(g[1]));
    EXPECT_FALSE(std::signbit(g[2]));  // -0 vs 0 is a tie: b's +0
    EXPECT_EQ(5.0f, l[0]);
    EXPECT_TRUE(std::isnan(l[1]));
    EXPECT_FALSE(std::signbit(l[2]));
}

TEST(TupleUtils, ZeroDivisorsFollowFloatingPoint)
{
    V3f z;
    // The length is 0, so each component becomes 0 / 0. Callers that may hold a zero vector have
    // to test for it first.
    U3f::normalize(z);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(std::isnan(z[i]));

    V3f v(1, 0, 0);
    U3f::divide(v, 0.0f);
    // 1 / 0 gives positive infinity, while the zero components give NaN.
    EXPECT_TRUE(std::isinf(v[0]) && v[0] > 0);
    EXPECT_TRUE(std::isnan(v[1]));
    EXPECT_TRUE(std::isnan(v[2]));
}

} // namespace
