#pragma once
// Records of the file-data cache (see FileDataManager.h for the files they are stored in).
#include "framework/framework_export.h"
#include "math/Tuple.h"

#include <cstdint>
#include <set>

namespace bvx {

// One range of records in one cache file. On file: count int32, start int64, end int64.
struct FRAMEWORK_API Info {
    std::int32_t count = 0;   // number of records in the range
    std::int64_t start = 0;   // byte position of the first record
    std::int64_t end = 0;     // byte position just behind the range
};

// Where one part's data lies in the other files. On file: int32 n, n keys ascending, then the
// 17 entries (344 + 4n bytes); key is not stored.
class FRAMEWORK_API PartInfo
{
public:
    enum Entry : int {
        FACES = 0, EDGES = 1, SURFACES = 2, CURVES = 3, CIRCLES = 4,
        V = 5, VN = 6, VNC = 7, VNT = 8,             // vertex data by content type
        TRIV = 9, TRIVN = 10, TRIVNC = 11, TRIVNT = 12,  // triangle indices by content type
        PLV = 13, PLVN = 14, PLVNC = 15, PLVNT = 16,     // line indices by content type
        ENTRY_COUNT = 17
    };

    std::set<std::int32_t> keys;
    Info entries[ENTRY_COUNT];
    std::int32_t key = -1;
};

// On file: int32 key, int32 m, m members ascending.
struct FRAMEWORK_API CircleInfo {
    std::int32_t key = -1;
    std::set<std::int32_t> members;
};

// The three leading integers of curve, edge and face records belong to the caller; the reader
// hands them back unchanged. first and count go to the primitive info.

// On file: the five integers (20 bytes).
struct FRAMEWORK_API CurveInfo {
    std::int32_t refs[3] = {-1, -1, -1};
    std::int32_t first = 0;
    std::int32_t count = 0;
};

// On file: seven int32, origin and direction (3 float32 each), extent float32 (56 bytes).
struct FRAMEWORK_API EdgeInfo {
    std::int32_t refs[3] = {-1, 0, -1};
    std::int32_t first = 0;
    std::int32_t count = 0;
    std::int32_t kind = -1;
    std::int32_t id = -1;
    bvxmath::Tuple<float, 3> origin;
    bvxmath::Tuple<float, 3> direction;
    float extent = 0.0f;
};

// On file: six int32, one byte (1 planar, else 0), origin and normal (3 float32 each): 49 bytes.
struct FRAMEWORK_API FaceInfo {
    std::int32_t refs[3] = {-1, 0, -1};
    std::int32_t first = 0;
    std::int32_t count = 0;
    std::int32_t id = -1;
    bool planar = false;
    bvxmath::Tuple<float, 3> origin;
    bvxmath::Tuple<float, 3> normal;
};

// The same members as FaceInfo, all three leading integers -1; nothing writes or reads it.
struct FRAMEWORK_API SurfaceInfo : FaceInfo {
    SurfaceInfo() { refs[1] = -1; }
};

struct FRAMEWORK_API InfoCounters {
    std::int32_t counters[12] = {};
};

} // namespace bvx
