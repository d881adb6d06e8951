#pragma once
// RGBA colours (components 0..1) from bytes.
#include "math/Tuple.h"
#include "math/math_export.h"

namespace bvxmath {

class MATH_API ColorUtils
{
public:
    // (r, g, b, a) / 255.
    static Tuple<float, 4> create(const unsigned char& r, const unsigned char& g,
                                  const unsigned char& b, const unsigned char& a);
    // The same from rgba[0..3].
    static Tuple<float, 4> create(const unsigned char* rgba);
};

} // namespace bvxmath
