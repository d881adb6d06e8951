// Instantiates every tuple the system uses, so that each member is compiled at least once here,
// and pins the layout guarantees that graphics interfaces and the scene graph's columns rely on.
#include "math/Tuple.h"
#include "math/TupleEqualTo.h"

#include <cstdint>
#include <type_traits>

namespace bvxmath {

#define BVX_TUPLE_SIZES(T)                                                                  \
    template class Tuple<T, 2>;                                                             \
    template class Tuple<T, 3>;                                                             \
    template class Tuple<T, 4>;                                                             \
    static_assert(sizeof(Tuple<T, 3>) == 3 * sizeof(T), "tuple holds its components only"); \
    static_assert(std::is_trivially_copyable<Tuple<T, 4>>::value, "tuple is a plain value"); \
    static_assert(std::is_standard_layout<Tuple<T, 4>>::value, "tuple is a plain array");

BVX_TUPLE_SIZES(char)
BVX_TUPLE_SIZES(unsigned char)
BVX_TUPLE_SIZES(short)
BVX_TUPLE_SIZES(unsigned short)
BVX_TUPLE_SIZES(int)
// 32-bit unsigned words (std::uint32_t is unsigned int here); `unsigned long` is 64 bits on
// this platform, so 32-bit data uses std::uint32_t.
BVX_TUPLE_SIZES(std::uint32_t)
BVX_TUPLE_SIZES(std::int64_t)
BVX_TUPLE_SIZES(float)
BVX_TUPLE_SIZES(double)
template class Tuple<float, 16>;

#undef BVX_TUPLE_SIZES

static_assert(sizeof(Tuple<float, 16>) == 16 * sizeof(float), "matrix is 16 floats");
static_assert(sizeof(Tuple<std::uint32_t, 3>) == 12, "32-bit index triple");

template class TupleEqualTo<float, 2>;
template class TupleEqualTo<float, 3>;
template class TupleEqualTo<float, 4>;
template class TupleEqualTo<float, 16>;
template class TupleEqualTo<double, 2>;
template class TupleEqualTo<double, 3>;
template class TupleEqualTo<double, 4>;
template class TupleEqualTo<double, 16>;
template class EqualTo<float>;
template class EqualTo<double>;

} // namespace bvxmath
