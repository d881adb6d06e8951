#include "SectionCommon.h"

#include "datatools/ResourceLoader.h"
#include "math/MatrixUtils.h"

#include <cmath>
#include <map>

namespace bvxsection {

namespace {

// The English texts the code itself needs (names of new planes, messages), for a process that
// has not loaded the module.
const std::map<unsigned int, std::wstring>& englishTexts()
{
    static const std::map<unsigned int, std::wstring> texts = {
        {IDS_XYPLANE, L"XYPlane"},
        {IDS_YZPLANE, L"YZPlane"},
        {IDS_ZXPLANE, L"ZXPlane"},
        {IDS_NO_REF_NO_FACE, L"No reference plane and planer face present."},
        {IDS_CUSTOM, L"Custom"},
        {IDS_NO_FACE, L"No planer face present."},
        {IDS_NO_REF, L"No reference plane present."},
        {IDS_SECTION, L"Section"},
        {IDS_THREE_PLANES,
         L"Only 3 planes are supported. Please delete a section plane before adding a new one."},
        {IDS_REF_PLANE, L"Ref_Plane"},
        {IDS_DEFAULT, L"&Default"},
        {IDS_OTHER, L"Other"},
        {IDS_TURNED_BY, L" is turned by "},
        {IDS_FACE_NOT_PLANAR, L"No planar face was picked: pick a planar face for the section."},
    };
    return texts;
}

} // namespace

std::wstring text(unsigned int id)
{
    std::wstring t = bvxsgutils::ResourceLoader::getString(kModuleFile, id);
    if (t.empty()) {
        const auto it = englishTexts().find(id);
        if (it != englishTexts().end())
            t = it->second;
    }
    return t;
}

Vec3 normalised(const Vec3& v)
{
    const float l = length(v);
    return l > 0.0f ? Vec3(v[0] / l, v[1] / l, v[2] / l) : v;
}

Matrix rotation(float angle, const Vec3& axis) { return bvxmath::MatrixUtils::createRotation(angle, axis); }

} // namespace bvxsection
