#pragma once
// Vector arithmetic on tuples: component-wise sums, scaling, dot products, lengths and angles.
#include "math/Tuple.h"
#include "math/math_export.h"

namespace bvxmath {

// Static operations on Tuple<T, N>, built for float and double tuples of 3 and 4 components.
// The four-component forms include w like every other component. Nothing is guarded: dividing
// by 0 or normalising a zero vector gives infinities and NaN as floating point does.
template <typename T, int N>
class MATH_API TupleUtils
{
public:
    typedef Tuple<T, N> TupleType;

    static TupleType add(const TupleType& a, const TupleType& b);
    static TupleType subtract(const TupleType& a, const TupleType& b);
    static TupleType scale(const TupleType& a, T s);
    // In place: v = s * v.
    static void multiply(TupleType& v, const T& s);
    // In place: v = (1 / s) * v, the reciprocal formed once.
    static void divide(TupleType& v, const T& s);
    static T dot(const TupleType& a, const TupleType& b);
    static T magnitude(const TupleType& a);
    // In place: v = (1 / |v|) * v.
    static void normalize(TupleType& v);
    static T distance(const TupleType& a, const TupleType& b);
    // Arc cosine of dot(a, b) clamped to [-1, 1], in radians; the arguments are not
    // normalised, so this is the true angle for unit vectors only.
    static T angle(const TupleType& a, const TupleType& b);
    // Component-wise maximum and minimum; on ties and NaN the component of b is taken.
    static TupleType greater(const TupleType& a, const TupleType& b);
    static TupleType lesser(const TupleType& a, const TupleType& b);
};

extern template class TupleUtils<float, 3>;
extern template class TupleUtils<float, 4>;
extern template class TupleUtils<double, 3>;
extern template class TupleUtils<double, 4>;

} // namespace bvxmath
