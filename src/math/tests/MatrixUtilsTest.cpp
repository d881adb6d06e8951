/*
 * Checks the matrix helpers against hand-worked numbers, mostly by pushing a point, vector or
 * plane through a matrix and comparing the result with near. Matrices are flat arrays of 16 floats
 * stored column by column, so element (row, column) sits at column * 4 + row, and the tests rely
 * on that when they index directly. A tolerance of 0 marks results that must be exact; otherwise
 * rounding is allowed for. The later tests build on the constructors and multiply, so a failure in
 * those is best looked at first.
 */
#include "math/MatrixUtils.h"
#include "math/TupleUtils.h"

#include "TestTuples.h"

#include <cmath>
#include <limits>

using bvxmath::MatrixUtils;
using bvxmath::Tuple;
using namespace bvxmathtest;

namespace {

// Each group of four arguments is one column, so the bottom row is elements 3, 7, 11 and 15: 0.1,
// 0, 0.2, 1.5. A helper that assumed 0, 0, 0, 1 there would give wrong results for this matrix.
M sample()
{
    // Rotation, non-uniform scale and translation mixed, with a non-trivial bottom row.
    return M(2, 1, 0, 0.1f, -1, 3, 0.5f, 0, 0, 0.5f, 4, 0.2f, 5, -6, 7, 1.5f);
}

TEST(MatrixUtils, ConstructorsAndColumnMajorLayout)
{
    const M id = MatrixUtils::createIdentity();
    // The diagonal elements are 0, 5, 10 and 15, the multiples of 5.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ((i % 5 == 0) ? 1.0f : 0.0f, id[i]) << i;

    // The offset fills the last column, elements 12 to 14, and leaves the corner element 15 at 1.
    const M t = MatrixUtils::createTranslation(V3f(1, 2, 3));
    EXPECT_EQ(1.0f, t[12]);
    EXPECT_EQ(3.0f, t[14]);
    EXPECT_EQ(1.0f, t[15]);
    const M s = MatrixUtils::createScaling(V3f(2, 3, 4));
    EXPECT_EQ(3.0f, s[5]);
    EXPECT_EQ(1.0f, s[15]);

    // The three vectors become the first three columns. The point (1, 5, 7) below is then 1 * (0,
    // 2, 0) + 5 * (-1, 0, 0) + 7 * (0, 0, 1) = (-5, 2, 7).
    const M r = MatrixUtils::createRotation(V3f(0, 2, 0), V3f(-1, 0, 0), V3f(0, 0, 1));
    EXPECT_EQ(2.0f, r[1]);  // axes as given, not normalised
    EXPECT_EQ(-1.0f, r[4]);
    EXPECT_EQ(0.0f, r[12]);
    EXPECT_EQ(1.0f, r[15]);
    EXPECT_TRUE(near(V3f(-5, 2, 7), MatrixUtils::transformPoint(r, V3f(1, 5, 7))));
}

TEST(MatrixUtils, MultiplyAppliesTheRightOperandFirst)
{
    // Unequal scale factors and offsets make the two orders differ in each component: x is 2 * 1 +
    // 10 = 12 one way and 2 * (1 + 10) = 22 the other.
    const V3f p(1, 2, 3), s(2, 3, 4), t(10, 20, 30);
    const M ts = MatrixUtils::multiply(MatrixUtils::createTranslation(t),
                                       MatrixUtils::createScaling(s));
    const M st = MatrixUtils::multiply(MatrixUtils::createScaling(s),
                                       MatrixUtils::createTranslation(t));
    EXPECT_TRUE(near(V3f(12, 26, 42), MatrixUtils::transformPoint(ts, p)));  // s * p + t
    EXPECT_TRUE(near(V3f(22, 66, 132), MatrixUtils::transformPoint(st, p))); // s * (p + t)

    const M a = sample();
    // Multiplying by 1 and adding zeros loses no bits, so tolerance 0 holds on either side.
    EXPECT_TRUE(near(a, MatrixUtils::multiply(MatrixUtils::createIdentity(), a), 0));
    EXPECT_TRUE(near(a, MatrixUtils::multiply(a, MatrixUtils::createIdentity()), 0));
}

TEST(MatrixUtils, DeterminantAndInverse)
{
    EXPECT_FLOAT_EQ(24.0f, MatrixUtils::determinant(MatrixUtils::createScaling(V3f(2, 3, 4))));
    // Mirroring one axis flips the sign, so the determinant is signed and not a plain volume.
    EXPECT_FLOAT_EQ(-1.0f, MatrixUtils::determinant(MatrixUtils::createScaling(V3f(-1, 1, 1))));

    const M a = sample();
    const M inv = MatrixUtils::inverse(a, 1e-6f);
    // Both orders are checked, since the inverse has to cancel from the left and from the right.
    EXPECT_TRUE(near(MatrixUtils::createIdentity(), MatrixUtils::multiply(a, inv), 1e-5));
    EXPECT_TRUE(near(MatrixUtils::createIdentity(), MatrixUtils::multiply(inv, a), 1e-5));
    // The determinant of the sample is 26.625, so the inverse should have about 0.03756.
    EXPECT_NEAR(1.0f / MatrixUtils::determinant(a), MatrixUtils::determinant(inv), 1e-6f);

    // 2 and 0.5 are powers of two, so the inverse is expected without rounding.
    EXPECT_TRUE(near(MatrixUtils::createScaling(V3f(0.5f, 0.5f, 0.5f)),
                     MatrixUtils::inverse(MatrixUtils::createScaling(V3f(2, 2, 2)), 1e-6f), 0));
    const M tinv = MatrixUtils::inverse(MatrixUtils::createTranslation(V3f(1, -2, 3)), 1e-6f);
    EXPECT_TRUE(near(V3f(-1, 2, -3), V3f(tinv[12], tinv[13], tinv[14])));
}

TEST(MatrixUtils, SingularInverseIsTheIdentity)
{
    struct Case
    {
        const char* name;
        M m;
        float eps;
        // True when inverse has to fall back to the exact identity, false when it has to return
        // something else.
        bool identity;
    };
    const M id = MatrixUtils::createIdentity();
    // Determinant 1e-7: a scaling by (1e-7, 1, 1).
    const M tiny = MatrixUtils::createScaling(V3f(1e-7f, 1, 1));
    // Determinant exactly 0.25 (powers of two): equal to eps is still inverted.
    const M quarter = MatrixUtils::createScaling(V3f(0.5f, 0.5f, 1));
    // With one diagonal element cleared the determinant is 0. An eps of 0 does not catch it,
    // because 0 is not below 0, so the result is not the identity.
    M rankDeficient = id;
    rankDeficient[5] = 0;
    // A NaN determinant fails the "below eps" comparison, so it takes the ordinary inversion path
    // and the result is not the identity.
    M withNaN = id;
    withNaN[6] = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"zero matrix", M(), 1e-6f, true},
        {"det 1e-7 below eps 1e-6", tiny, 1e-6f, true},
        {"det 1e-7 above eps 1e-8", tiny, 1e-8f, false},
        {"det equal to eps", quarter, 0.25f, false},
        {"rank deficient, eps 0", rankDeficient, 0.0f, false},
        {"NaN determinant is not singular", withNaN, 1e-6f, false},
    };
    for (const Case& c : cases) {
        const M r = MatrixUtils::inverse(c.m, c.eps);
        // near rejects NaN elements too, so a broken inverse cannot pass for the identity. The
        // cast reduces the assertion result to a bool that can be compared with the flag.
        EXPECT_EQ(c.identity, static_cast<bool>(near(id, r, 0))) << c.name;
    }
    // Not being the identity is a weak check, so these two pin real values: 1 / 0.5 = 2 and 1 /
    // 1e-7 = 1e7.
    EXPECT_FLOAT_EQ(2.0f, MatrixUtils::inverse(quarter, 0.25f)[0]);
    EXPECT_FLOAT_EQ(1e7f, MatrixUtils::inverse(tiny, 1e-8f)[0]);
}

TEST(MatrixUtils, TransposeTwiceIsExact)
{
    const M a = sample();
    const M t = MatrixUtils::transpose(a);
    // Transposing swaps row and column: index 1 is row 1, column 0 and moves to 4, while index 12
    // is row 0, column 3 and moves to 3.
    EXPECT_EQ(a[1], t[4]);
    EXPECT_EQ(a[12], t[3]);
    EXPECT_TRUE(near(a, MatrixUtils::transpose(t), 0));
}

TEST(MatrixUtils, TransformPointVectorAndPlane)
{
    const M id = MatrixUtils::createIdentity();
    EXPECT_TRUE(near(V3f(1, 2, 3), MatrixUtils::transformPoint(id, V3f(1, 2, 3)), 0));
    // A corner element of 2 gives the point w = 2, and transformPoint divides by it: (1, 2, 3)
    // becomes (0.5, 1, 1.5).
    M w2 = id;
    w2[15] = 2;
    EXPECT_TRUE(near(V3f(0.5f, 1, 1.5f), MatrixUtils::transformPoint(w2, V3f(1, 2, 3)), 0));
    // With w = 0 the division is not guarded: 1 / 0 gives infinity and 0 / 0 gives NaN.
    M w0 = id;
    w0[15] = 0;
    const V3f inf = MatrixUtils::transformPoint(w0, V3f(1, 0, 0));
    EXPECT_TRUE(std::isinf(inf[0]));
    EXPECT_TRUE(std::isnan(inf[1]));

    const M tr = MatrixUtils::createTranslation(V3f(5, 6, 7));
    // A vector is a direction, so the translation column must not affect it.
    EXPECT_TRUE(near(V3f(1, 2, 3), MatrixUtils::transformVector(tr, V3f(1, 2, 3)), 0));
    // A quarter turn about z sends (x, y) to (-y, x), so (1, 2, 3) becomes (-2, 1, 3).
    EXPECT_TRUE(near(V3f(-2, 1, 3),
                     MatrixUtils::transformVector(
                         MatrixUtils::createRotation(kPi / 2, V3f(0, 0, 1)), V3f(1, 2, 3))));

    // z = 1 moved by (5, 6, 7) is z = 8; turned a quarter about x it becomes y = -1.
    const V4f plane(0, 0, 1, -1);
    EXPECT_TRUE(near(V4f(0, 0, 1, -8), MatrixUtils::transformPlane(tr, plane)));
    EXPECT_TRUE(near(V4f(0, -1, 0, -1),
                     MatrixUtils::transformPlane(
                         MatrixUtils::createRotation(kPi / 2, V3f(1, 0, 0)), plane)));
    // Uniform scaling keeps a unit normal and scales the offset.
    EXPECT_TRUE(near(V4f(0, 0, 1, -2),
                     MatrixUtils::transformPlane(MatrixUtils::createScaling(V3f(2, 2, 2)),
                                                 plane)));
}

TEST(MatrixUtils, Rotations)
{
    EXPECT_TRUE(near(MatrixUtils::createIdentity(), MatrixUtils::createRotation(V3f(0, 0, 0)), 0));
    const M rz = MatrixUtils::createRotation(kPi / 2, V3f(0, 0, 1));
    EXPECT_TRUE(near(V3f(0, 1, 0), MatrixUtils::transformPoint(rz, V3f(1, 0, 0))));
    // The axis is normalised.
    EXPECT_TRUE(near(rz, MatrixUtils::createRotation(kPi / 2, V3f(0, 0, 5))));

    // The angle form follows its element table; each result is a proper rotation.
    const V3f angles(0.3f, -0.7f, 1.1f);
    // With only the third angle set, r[0] is cz and r[1] is -sz, so x turns towards -y, the
    // opposite sense to the angle and axis form about +z. With only the first set, x turns towards
    // -z. Swapping one form for the other needs care with signs.
    const M r = MatrixUtils::createRotation(angles);
    const float cx = std::cos(0.3f), sx = std::sin(0.3f), cy = std::cos(-0.7f);
    const float sy = std::sin(-0.7f), cz = std::cos(1.1f), sz = std::sin(1.1f);
    // Six of the nine rotation elements are compared, along with one translation element and the
    // corner.
    EXPECT_NEAR(cz * cx, r[0], 1e-6f);
    EXPECT_NEAR(-(sz * cx), r[1], 1e-6f);
    EXPECT_NEAR(-sx, r[2], 1e-6f);
    EXPECT_NEAR(sz * cy - sx * sy * cz, r[4], 1e-6f);
    EXPECT_NEAR(cz * sy - sx * cy * sz, r[9], 1e-6f);
    EXPECT_NEAR(cx * cy, r[10], 1e-6f);
    EXPECT_EQ(0.0f, r[12]);
    EXPECT_EQ(1.0f, r[15]);
}

TEST(MatrixUtils, FourDimensionalCross)
{
    EXPECT_TRUE(near(V4f(0, 0, 0, -1),
                     MatrixUtils::cross(V4f(1, 0, 0, 0), V4f(0, 1, 0, 0), V4f(0, 0, 1, 0)), 0));
    const V4f a(1, 2, 0, 1), b(0, 1, 3, -1), c(2, 0, 1, 1);
    // The result is (9, 2, -5, -13). For a that gives 9 + 4 + 0 - 13 = 0, and b and c cancel the
    // same way.
    const V4f r = MatrixUtils::cross(a, b, c);
    typedef bvxmath::TupleUtils<float, 4> U4;
    EXPECT_NEAR(0.0f, U4::dot(a, r), 1e-5f);
    EXPECT_NEAR(0.0f, U4::dot(b, r), 1e-5f);
    EXPECT_NEAR(0.0f, U4::dot(c, r), 1e-5f);
    // dot(v, r) is the determinant with rows v, a, b, c (matrix columns are the rows here).
    const V4f v(0.5f, -1, 2, 3);
    const M rows(v[0], a[0], b[0], c[0], v[1], a[1], b[1], c[1], v[2], a[2], b[2], c[2], v[3],
                 a[3], b[3], c[3]);
    // Being perpendicular leaves sign and length open; this fixes both. Here both sides are 4.5 -
    // 2 - 10 - 39 = -46.5.
    EXPECT_NEAR(MatrixUtils::determinant(rows), U4::dot(v, r), 1e-4f);
}

} // namespace
