// Number formatting of the measure labels: the settings' decimals, more where a value needs them
// to keep four significant digits, in the "C" locale whatever the program's global locale.
#pragma once

#include "datatools/QuantityText.h"

#include <string>

namespace bvxgl {
namespace measuretext {

// The value alone.
inline std::wstring value(double v, int precision) { return bvxsgutils::quantity::number(v, precision); }

// value, a blank and the unit name; an empty name leaves the blank.
inline std::wstring number(double v, int precision, const std::wstring& unitName)
{
    return value(v, precision) + L" " + unitName;
}

} // namespace measuretext
} // namespace bvxgl
