/*
 * Implements component-wise arithmetic once for every supported type and size, with lengths built
 * on dot and normalize built on magnitude and divide. The template bodies live here, so other code
 * can link only against the instances listed at the end.
 */
#include "math/TupleUtils.h"

#include <cmath>

namespace bvxmath {

namespace {

// Square roots and arc cosines are taken in double precision and rounded to T.
template <typename T>
T sqrtOf(T x)
{
    return static_cast<T>(std::sqrt(static_cast<double>(x)));
}

} // namespace

template <typename T, int N>
Tuple<T, N> TupleUtils<T, N>::add(const TupleType& a, const TupleType& b)
{
    TupleType r;
    for (int i = 0; i < N; ++i)
        r[i] = a[i] + b[i];
    return r;
}

template <typename T, int N>
Tuple<T, N> TupleUtils<T, N>::subtract(const TupleType& a, const TupleType& b)
{
    TupleType r;
    for (int i = 0; i < N; ++i)
        r[i] = a[i] - b[i];
    return r;
}

template <typename T, int N>
Tuple<T, N> TupleUtils<T, N>::scale(const TupleType& a, T s)
{
    TupleType r;
    for (int i = 0; i < N; ++i)
        r[i] = a[i] * s;
    return r;
}

template <typename T, int N>
void TupleUtils<T, N>::multiply(TupleType& v, const T& s)
{
    // s is a reference read on each pass, so it must not refer to a component of v, which would
    // change midway.
    for (int i = 0; i < N; ++i)
        v[i] = s * v[i];
}

template <typename T, int N>
void TupleUtils<T, N>::divide(TupleType& v, const T& s)
{
    // s is read once, before v changes. For v = (3, 4, 0) and s = 5, r is 0.2 and v becomes (0.6,
    // 0.8, 0).
    const T r = T(1) / s;
    for (int i = 0; i < N; ++i)
        v[i] = r * v[i];
}

template <typename T, int N>
T TupleUtils<T, N>::dot(const TupleType& a, const TupleType& b)
{
    T sum = T(0);
    for (int i = 0; i < N; ++i)
        sum += a[i] * b[i];
    return sum;
}

template <typename T, int N>
T TupleUtils<T, N>::magnitude(const TupleType& a)
{
    // The squares are summed in T, so a float component above about 1.8e19 overflows to infinity
    // even though the length itself would fit.
    return sqrtOf(dot(a, a));
}

template <typename T, int N>
void TupleUtils<T, N>::normalize(TupleType& v)
{
    divide(v, magnitude(v));
}

template <typename T, int N>
T TupleUtils<T, N>::distance(const TupleType& a, const TupleType& b)
{
    return magnitude(subtract(a, b));
}

template <typename T, int N>
T TupleUtils<T, N>::angle(const TupleType& a, const TupleType& b)
{
    // Rounding can push the dot product of two unit vectors slightly past 1, where the arc cosine
    // would be NaN; hence the clamp.
    T d = dot(a, b);
    if (d > T(1))
        d = T(1);
    else if (d < T(-1))
        d = T(-1);
    // Single-precision result for both instances.
    return static_cast<T>(static_cast<float>(std::acos(static_cast<double>(d))));
}

template <typename T, int N>
Tuple<T, N> TupleUtils<T, N>::greater(const TupleType& a, const TupleType& b)
{
    TupleType r;
    for (int i = 0; i < N; ++i)
        r[i] = a[i] > b[i] ? a[i] : b[i];
    return r;
}

template <typename T, int N>
Tuple<T, N> TupleUtils<T, N>::lesser(const TupleType& a, const TupleType& b)
{
    TupleType r;
    for (int i = 0; i < N; ++i)
        r[i] = a[i] < b[i] ? a[i] : b[i];
    return r;
}

// These match the extern template declarations in the header; an instance declared there but
// dropped here would fail to link where it is used.
template class TupleUtils<float, 3>;
template class TupleUtils<float, 4>;
template class TupleUtils<double, 3>;
template class TupleUtils<double, 4>;

} // namespace bvxmath
