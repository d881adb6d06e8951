#pragma once
// Model length units (conversion factors, localised names) and distance tolerances.
#include "datatools/datatools_export.h"

#include "data/SCInfo.h"

#include <string>

namespace bvxsgutils {

class DATATOOLS_API InfoUtils
{
public:
    // How many of the unit make one metre (a length in metres times the factor gives the length
    // in the unit). Unlisted values, metre and degree: 1.
    static float getMeterToUnitFactor(bvxsg::SCInfo::UNITS unit);
    // The unit's short name in the user's language; unlisted values give the metre's name.
    static std::wstring getUnitName(bvxsg::SCInfo::UNITS unit);
    // The distance tolerance for a model of the given size (bounding-sphere radius).
    static float calculateTolerence(const float& size);

    InfoUtils& operator=(const InfoUtils&) { return *this; }
};

} // namespace bvxsgutils
