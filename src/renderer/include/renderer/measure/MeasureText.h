// Number formatting of the measure labels: fixed notation in the "C" locale, whatever the
// program's global locale.
#pragma once

#include <locale>
#include <sstream>
#include <string>

namespace bvxgl {
namespace measuretext {

inline void prepare(std::wostringstream& stream, int precision)
{
    stream.imbue(std::locale::classic());
    stream.setf(std::ios::fixed, std::ios::floatfield);
    stream.precision(precision);
}

// value, a blank and the unit name; an empty name leaves the blank.
inline std::wstring number(double value, int precision, const std::wstring& unitName)
{
    std::wostringstream stream;
    prepare(stream, precision);
    stream << value << L" " << unitName;
    return stream.str();
}

} // namespace measuretext
} // namespace bvxgl
