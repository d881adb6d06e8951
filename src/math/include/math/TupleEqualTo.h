#pragma once
// Tolerance comparators for scalars and tuples.
#include "math/Tuple.h"

namespace bvxmath {

// True when tolerance >= |a - b|: a difference exactly equal to the tolerance is equal, and a
// NaN on either side is never equal (not even to itself). The difference is formed in T.
template <typename T>
class EqualTo
{
public:
    typedef T first_argument_type;
    typedef T second_argument_type;
    typedef bool result_type;

    EqualTo(T tolerance) : tolerance(tolerance) {}

    bool operator()(const T& a, const T& b) const
    {
        const T d = a - b;
        return tolerance >= (d < T(0) ? -d : d);
    }

    T tolerance;
};

// Component-wise form of EqualTo: every component must be within the tolerance.
template <typename T, int N>
class TupleEqualTo
{
public:
    typedef Tuple<T, N> first_argument_type;
    typedef Tuple<T, N> second_argument_type;
    typedef bool result_type;

    TupleEqualTo(T tolerance = T(0)) : tolerance(tolerance) {}

    bool operator()(const Tuple<T, N>& a, const Tuple<T, N>& b) const
    {
        const EqualTo<T> same(tolerance);
        for (int i = 0; i < N; ++i) {
            if (!same(a[i], b[i]))
                return false;
        }
        return true;
    }

    T tolerance;
};

} // namespace bvxmath
