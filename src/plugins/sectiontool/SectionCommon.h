// What the sectioning tool's classes share: the document's tables by type id, the tool's own
// texts, and the small vector and matrix steps of its plane and triad work.
#pragma once

#include "data/SchemaIds.h"
#include "framework/IDocument.h"
#include "math/Tuple.h"
#include "rendertools/VecOps.h"

#include <memory>
#include <string>

namespace bvxsection {

typedef bvxmath::Tuple<float, 3> Vec3;
typedef bvxmath::Tuple<float, 4> Plane;
typedef bvxmath::Tuple<float, 16> Matrix;
typedef std::shared_ptr<bvx::IDocument> DocumentPtr;

// The tool's module file, whose string table holds its texts.
constexpr const wchar_t* kModuleFile = L"sectiontool.so";
// Plane types.
enum PlaneType : int { TYPE_XY = 0, TYPE_YZ = 1, TYPE_ZX = 2, TYPE_CUSTOM = 3 };
constexpr int kMaxPlanes = 3;
constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;

// String ids of the tool's table.
enum TextId : unsigned int {
    IDS_XYPLANE = 114,
    IDS_YZPLANE = 115,
    IDS_ZXPLANE = 116,
    IDS_NO_REF_NO_FACE = 117,
    IDS_CUSTOM = 118,
    IDS_NO_FACE = 119,
    IDS_NO_REF = 120,
    IDS_SECTION = 121,
    IDS_THREE_PLANES = 124,
    IDS_REF_PLANE = 141,
    IDS_DEFAULT = 142,
    IDS_OTHER = 143,
    IDS_TURNED_BY = 144,
    IDS_FACE_NOT_PLANAR = 145,
};

// The tool's text of id in the user's language; the English text where the module's table is
// not loaded (the tool's classes linked into a test).
std::wstring text(unsigned int id);

using namespace bvxglutils::vec;

inline Vec3 normalOf(const Plane& p) { return Vec3(p[0], p[1], p[2]); }
// v / |v|; the zero vector stays zero.
Vec3 normalised(const Vec3& v);
Matrix rotation(float angle, const Vec3& axis);

} // namespace bvxsection
