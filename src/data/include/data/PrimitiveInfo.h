// A mesh, polyline or point set drawn from a range of an index buffer.
#pragma once

#include "data/data_export.h"
#include "math/Tuple.h"

#include <cstdint>

namespace bvxsg {

class DATA_API PrimitiveInfo
{
public:
    // OpenGL primitive modes in use.
    enum : int {
        MODE_NONE = -1, MODE_POINTS = 0, MODE_LINES = 1, MODE_LINE_STRIP = 3,
        MODE_TRIANGLES = 4, MODE_TRIANGLE_STRIP = 5, MODE_TRIANGLE_FAN = 6
    };
    // Bits of flags (copied into runtime row flags as 0x04 and 0x08).
    enum : std::uint16_t { FACES_SCREEN = 0x1, SCALES_WITH_VIEW = 0x2 };

    int mode = MODE_NONE;
    int first = 0;                     // position of the first index in the index buffer
    int count = 0;                     // number of indices: first .. first + count - 1
    std::uint16_t flags = 0;
    bvxmath::Tuple<float, 3> origin;   // anchor point used with FACES_SCREEN
};

} // namespace bvxsg
