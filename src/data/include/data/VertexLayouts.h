// Interleaved vertex layouts. The renderers hand arrays of these to OpenGL as they are, so the
// order and width of every float is part of the format (all 32-bit floats, no gaps).
#pragma once

#include "data/data_export.h"
#include "math/Tuple.h"

namespace bvxsg {

// Layouts of record meshes (Mesh): position first.
struct DATA_API VN
{
    bvxmath::Tuple<float, 3> position;
    bvxmath::Tuple<float, 3> normal;
};

struct DATA_API VNC
{
    bvxmath::Tuple<float, 3> position;
    bvxmath::Tuple<float, 3> normal;
    bvxmath::Tuple<float, 4> color;
};

struct DATA_API VNT
{
    bvxmath::Tuple<float, 3> position;
    bvxmath::Tuple<float, 3> normal;
    bvxmath::Tuple<float, 2> texCoord;
};

// Layouts of shared vertex buffers (VertexInfo), as OpenGL's interleaved arrays.
struct DATA_API NV
{
    bvxmath::Tuple<float, 3> normal;
    bvxmath::Tuple<float, 3> position;
};

struct DATA_API CNV
{
    bvxmath::Tuple<float, 4> color;
    bvxmath::Tuple<float, 3> normal;
    bvxmath::Tuple<float, 3> position;
};

struct DATA_API TNV
{
    bvxmath::Tuple<float, 2> texCoord;
    bvxmath::Tuple<float, 3> normal;
    bvxmath::Tuple<float, 3> position;
};

static_assert(sizeof(VN) == 6 * sizeof(float), "VN is 6 packed floats");
static_assert(sizeof(VNC) == 10 * sizeof(float), "VNC is 10 packed floats");
static_assert(sizeof(VNT) == 8 * sizeof(float), "VNT is 8 packed floats");
static_assert(sizeof(NV) == 6 * sizeof(float), "NV is 6 packed floats");
static_assert(sizeof(CNV) == 10 * sizeof(float), "CNV is 10 packed floats");
static_assert(sizeof(TNV) == 8 * sizeof(float), "TNV is 8 packed floats");

} // namespace bvxsg
