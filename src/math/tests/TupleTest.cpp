/*
 * Checks the tuple type itself and the functors that compare with a tolerance. The first half
 * fixes what callers can rely on in memory: components start at zero, lie side by side without
 * padding and never reach past the tuple's end. The second half fixes the meaning of equality:
 * each component may differ by up to and including the tolerance, and NaN equals nothing.
 */
#include "math/Tuple.h"
#include "math/TupleEqualTo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

using bvxmath::EqualTo;
using bvxmath::Tuple;
using bvxmath::TupleEqualTo;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Tuple, DefaultIsZeroAndLayoutIsThePlainArray)
{
    const Tuple<float, 3> p;
    const Tuple<float, 16> m;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0.0f, p[i]);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(0.0f, m[i]);

    const Tuple<float, 4> c(0.1f, 0.2f, 0.3f, 0.4f);
    const float* raw = &c[0];
    // The first component shares the address of the tuple, so &c[0] can be handed to code that
    // expects a bare array.
    EXPECT_EQ(static_cast<const void*>(&c), static_cast<const void*>(raw));
    EXPECT_EQ(0.4f, raw[3]);
    // Checked at compile time: padding or a hidden member would make the size differ from the
    // components alone.
    static_assert(sizeof(Tuple<double, 4>) == 4 * sizeof(double), "");
    static_assert(sizeof(Tuple<std::uint32_t, 3>) == 12, "");
}

TEST(Tuple, ScalarConstructorsStoreTheLeadingComponentsOnly)
{
    // Guarded storage around the tuple: extra scalars must not be written past its end.
    alignas(Tuple<float, 2>) unsigned char buf[sizeof(float) * 4];
    std::memset(buf, 0xAB, sizeof buf);
    // The tuple is built one float into the buffer, so bytes 0 to 3 and 12 to 15 are guards around
    // its 8 bytes. Two of the four scalars have no place to go.
    auto* t = new (buf + sizeof(float)) Tuple<float, 2>(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(1.0f, (*t)[0]);
    EXPECT_EQ(2.0f, (*t)[1]);
    // Both guards must still hold the fill byte; a stray write of 3.0f would change the upper one.
    for (std::size_t i = 0; i < sizeof(float); ++i) {
        EXPECT_EQ(0xAB, buf[i]);
        EXPECT_EQ(0xAB, buf[3 * sizeof(float) + i]);
    }

    const Tuple<float, 3> three(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(3.0f, three[2]);

    // Components not given a scalar are 0.
    const Tuple<float, 4> colour(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(1.0f, colour[2]);
    EXPECT_EQ(0.0f, colour[3]);
    const Tuple<int, 16> m(1, 2);
    EXPECT_EQ(2, m[1]);
    EXPECT_EQ(0, m[15]);

    const Tuple<float, 16> full(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(static_cast<float>(i), full[i]);
    // The longest constructor must also work on a small tuple, keeping the first 3 of 16 values.
    const Tuple<short, 3> s(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    EXPECT_EQ(2, s[2]);
}

TEST(Tuple, ArrayConstructorCopyAndIndexing)
{
    // The source has one element more than the tuple; only the first three are taken.
    const double src[4] = {1.5, -2.5, 3.5, 9.0};
    Tuple<double, 3> a(src);
    EXPECT_EQ(3.5, a[2]);

    Tuple<double, 3> b;
    // Assignment returns the left-hand object itself, not a copy, so assignments can be chained.
    Tuple<double, 3>& ret = (b = a);
    EXPECT_EQ(&b, &ret);
    a[0] = 7.0;  // copies are independent
    EXPECT_EQ(1.5, b[0]);

    // 2 to the power 40 does not fit in 32 bits, so passing through a plain int would show.
    const std::int64_t big = std::int64_t(1) << 40;
    Tuple<std::int64_t, 2> w(big, -big);
    EXPECT_EQ(-big, w[1]);
    // The largest 32-bit value has no exact float form, so a detour through float would change it.
    const Tuple<std::uint32_t, 3> idx(0xFFFFFFFFu, 1u, 2u);
    EXPECT_EQ(0xFFFFFFFFu, idx[0]);
}

struct TupleEqCase
{
    float tolerance;
    Tuple<float, 3> a, b;
    bool equal;
};

TEST(TupleEqualTo, ToleranceIsInclusiveAndNaNNeverEqual)
{
    // 0.5 is exact in binary, so the first row lies precisely on the limit and shows that the
    // limit is included. The last row shows that even a huge tolerance does not let NaN through.
    const TupleEqCase cases[] = {
        {0.5f, {0, 0, 0}, {0.5f, -0.5f, 0}, true},
        {0.5f, {0, 0, 0}, {0.5001f, 0, 0}, false},
        {0.5f, {0, 0, 0}, {0, 0, -0.6f}, false},  // last component decides too
        {0.0f, {0, 0, 0}, {-0.0f, 0, 0}, true},
        {0.0f, {1, 2, 3}, {1, 2, 3}, true},
        {0.0f, {kNaN, 0, 0}, {kNaN, 0, 0}, false},
        {1e30f, {0, kNaN, 0}, {0, 0, 0}, false},
    };
    for (const TupleEqCase& c : cases) {
        const TupleEqualTo<float, 3> eq(c.tolerance);
        EXPECT_EQ(c.equal, eq(c.a, c.b)) << "tolerance " << c.tolerance;
        // Swapping the operands must not change the answer.
        EXPECT_EQ(c.equal, eq(c.b, c.a)) << "tolerance " << c.tolerance;
    }

    const TupleEqualTo<double, 4> zero;  // default tolerance 0
    EXPECT_EQ(0.0, zero.tolerance);
    EXPECT_TRUE(zero(Tuple<double, 4>(1, 2, 3, 4), Tuple<double, 4>(1, 2, 3, 4)));
    // The difference of 1e-7 would vanish if the values were narrowed to float, whose steps near 4
    // are about 4.8e-7.
    EXPECT_FALSE(zero(Tuple<double, 4>(1, 2, 3, 4), Tuple<double, 4>(1, 2, 3, 4.0000001)));

    TupleEqualTo<float, 16> m(0.1f);
    // Assignment has to carry the tolerance over: with the old 0.1 the difference of 2 checked
    // below would be refused.
    m = TupleEqualTo<float, 16>(2.0f);
    EXPECT_EQ(2.0f, m.tolerance);
    Tuple<float, 16> a, b;
    b[15] = 2.0f;
    EXPECT_TRUE(m(a, b));
    b[15] = 2.5f;
    EXPECT_FALSE(m(a, b));

    // These member types are what older standard function adaptors look for in a functor.
    static_assert(std::is_same<TupleEqualTo<float, 3>::result_type, bool>::value, "");
    static_assert(std::is_same<TupleEqualTo<float, 3>::first_argument_type,
                               Tuple<float, 3>>::value, "");
}

TEST(EqualTo, ScalarTolerance)
{
    const EqualTo<double> eq(0.25);
    EXPECT_TRUE(eq(1.0, 1.25));
    EXPECT_TRUE(eq(1.25, 1.0));
    EXPECT_FALSE(eq(1.0, 1.5));
    EXPECT_FALSE(eq(std::nan(""), std::nan("")));

    const EqualTo<float> f(0.0f);
    EXPECT_TRUE(f(-0.0f, 0.0f));
    // nextafter gives the closest float above 1, so tolerance 0 tells apart even neighbouring
    // values.
    EXPECT_FALSE(f(1.0f, std::nextafter(1.0f, 2.0f)));
}

} // namespace
