#pragma once
// Quantities as text for everything the viewer shows or writes: lengths, areas, volumes, masses
// and angles in the unit asked for, with enough digits that no non-zero value reads as zero and
// every value keeps at least four significant digits. The texts use the "C" locale whatever the
// program's global locale; they are for reading, never for computing (keep the value itself).
#include "datatools/datatools_export.h"

#include "data/SCInfo.h"

#include <optional>
#include <string>

namespace bvxsgutils {
namespace quantity {

constexpr int kShownDigits = 4;

// Digits after the point that show value with at least `significant` significant digits and at
// least minDecimals ones.
DATATOOLS_API int decimalsFor(double value, int minDecimals, int significant = kShownDigits);

// The value in fixed notation with decimalsFor() decimals; a non-zero value below 1e-6 in size
// in scientific notation with significant - 1 decimals ("1.250e-9"). Zero (either sign) has
// minDecimals decimals and no sign.
DATATOOLS_API std::wstring number(double value, int minDecimals = 0, int significant = kShownDigits);

// number(), a blank and the unit's name (no blank for an empty name).
DATATOOLS_API std::wstring withUnit(double value, const std::wstring& unitName, int minDecimals = 0);

// A length (power 1), area (2) or volume (3) given in metres to that power, shown in unit:
// "12.50 mm", "0.0009270 m²", "1.200 cm³".
DATATOOLS_API std::wstring inUnit(double siValue, bvxsg::SCInfo::UNITS unit, int power, int minDecimals = 0);

// The unit's name followed by "²" or "³" for powers 2 and 3.
DATATOOLS_API std::wstring unitName(bvxsg::SCInfo::UNITS unit, int power);

// An angle given in radians, in degrees ("90.00°") or radians ("1.571 rad").
DATATOOLS_API std::wstring angle(double radians, bool asRadians, int minDecimals = 1);

// The names a mass is shown with; the kilogram's is the caller's (its string tables have it).
struct MassNames {
    std::wstring kilogram = L"kg";
    std::wstring gram = L"g";
    std::wstring milligram = L"mg";
};
// A mass given in kilograms: in kilograms from 0.1 kg up, in grams from 0.1 g, below in
// milligrams ("0.2035 kg", "56.00 mg").
DATATOOLS_API std::wstring mass(double kilograms, const MassNames& names = MassNames(), int minDecimals = 0);

// The form a value is kept in as text (attribute tables): at least five decimals and seven
// significant digits, zeros after the fifth decimal left out ("767.20130", "0.0000012").
DATATOOLS_API std::wstring stored(double value);

// The number at the start of a text these functions or the program wrote ("767.20130 mm³",
// blanks before it allowed), read in the "C" locale whatever the program's locale is; none when
// the text does not start with a finite number. Not for what the user types (see TypedNumber.h).
DATATOOLS_API std::optional<double> leadingValue(const std::wstring& text);

} // namespace quantity
} // namespace bvxsgutils
