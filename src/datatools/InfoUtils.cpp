#include "datatools/InfoUtils.h"

#include "datatools/ResourceLoader.h"

namespace bvxsgutils {

namespace {

// This library's own module; its string table holds the unit names (ids 102 + unit).
const wchar_t* const kOwnModule = L"libdatatools.so";
const unsigned int kFirstUnitName = 102;

} // namespace

float InfoUtils::getMeterToUnitFactor(bvxsg::SCInfo::UNITS unit)
{
    switch (static_cast<int>(unit)) {
    case 1: return 1e9f;
    case 2: return 1e6f;
    case 3: return 1000.0f;
    case 4: return 100.0f;
    case 5: return 10.0f;
    case 6: return 0.001f;
    case 7: return 39.370079f;
    case 8: return 3.2808399f;
    case 9: return 1.0936133f;
    case 10: return 0.0006213712f;
    case 11: return 39370.078f;
    case 13: return 0.017453292f;
    default: return 1.0f;
    }
}

std::wstring InfoUtils::getUnitName(bvxsg::SCInfo::UNITS unit)
{
    const int u = static_cast<int>(unit);
    const unsigned int id = kFirstUnitName + ((u >= 0 && u <= 13) ? static_cast<unsigned int>(u) : 0u);
    return ResourceLoader::getString(kOwnModule, id);
}

float InfoUtils::calculateTolerence(const float& size)
{
    // The comparisons against 1 are made in single precision, the others in double precision,
    // all strict: a float on a band limit falls where its double value lies.
    if (size > 1.0f)
        return 1e-11f;
    const double s = size;
    if (size < 1.0f && s > 0.1)
        return 1e-10f;
    if (s > 0.01 && s < 0.1)
        return 1e-11f;
    if (s > 0.001 && s < 0.01)
        return 1e-12f;
    if (s > 0.0001 && s < 0.001)
        return 1e-13f;
    if (s > 0.00001 && s < 0.0001)
        return 1e-14f;
    return 1e-8f;
}

} // namespace bvxsgutils
