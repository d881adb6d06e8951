/*
 * Short names for the float tuples, plus near and str, which work for a tuple of any size. near
 * prints both tuples through str when they differ, so a failing test shows the values.
 */
#pragma once
// Comparison helpers shared by the math tests.
#include "math/Tuple.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace bvxmathtest {

typedef bvxmath::Tuple<float, 3> V3f;
typedef bvxmath::Tuple<float, 4> V4f;
typedef bvxmath::Tuple<float, 16> M;

const float kPi = 3.14159265f;

template <typename T, int N>
std::string str(const bvxmath::Tuple<T, N>& t)
{
    std::ostringstream os;
    os << '(';
    for (int i = 0; i < N; ++i)
        os << (i ? ", " : "") << t[i];
    os << ')';
    return os.str();
}

template <typename T, int N>
::testing::AssertionResult near(const bvxmath::Tuple<T, N>& expected,
                                const bvxmath::Tuple<T, N>& actual, double tol = 1e-5)
{
    for (int i = 0; i < N; ++i) {
        // Written as "not within tolerance" so that NaN fails, as every comparison with it is
        // false. Equal infinities fail as well, since their difference is NaN; such results need
        // isinf.
        if (!(std::fabs(double(expected[i]) - double(actual[i])) <= tol))
            return ::testing::AssertionFailure()
                   << "expected " << str(expected) << ", got " << str(actual);
    }
    return ::testing::AssertionSuccess();
}

} // namespace bvxmathtest
