/*
 * Divides 8-bit colour channels by 255 to give floats from 0 to 1.
 */
#include "math/ColorUtils.h"

namespace bvxmath {

Tuple<float, 4> ColorUtils::create(const unsigned char& r, const unsigned char& g,
                                   const unsigned char& b, const unsigned char& a)
{
    const float k = 255.0f;
    return Tuple<float, 4>(r / k, g / k, b / k, a / k);
}

// rgba must point to at least four bytes.
Tuple<float, 4> ColorUtils::create(const unsigned char* rgba)
{
    return create(rgba[0], rgba[1], rgba[2], rgba[3]);
}

} // namespace bvxmath
