#pragma once
// Numbers the user types (densities, offsets, distances, settings): read in the user's locale and
// in the "C" locale alike, so that "1,5" is one and a half where the comma is the decimal mark and
// "0.5e3" is 500 everywhere. A text that is not a number is refused with the reason, never read
// as part of itself.
#include "datatools/datatools_export.h"

#include <optional>
#include <string>

namespace bvxsgutils {

// The marks of a locale's numbers.
struct NumberMarks {
    wchar_t decimal = L'.';
    wchar_t group = L','; // 0: the locale does not group digits
};

// The marks of the user's locale (LC_ALL, LC_NUMERIC, LANG as POSIX orders them); "." and ","
// when it is "C" or cannot be loaded.
DATATOOLS_API NumberMarks userNumberMarks();

struct TypedNumber {
    std::optional<double> value; // empty when the text is refused
    std::wstring reason;         // why it was refused, in the user's language
};

// Reads text (blanks around it ignored) as one finite number: an optional sign, digits with a
// decimal mark and an optional exponent ("e" or "E", a sign, digits). "." is always a decimal
// point; marks.decimal is one too. The locale's group mark may split the whole part in groups of
// three digits ("1,234.5" and "1,500" in English, "1.234,5" in German); a "." alone is a decimal
// point even where it groups ("1.500" is 1.5). Anything else (empty text, letters, two decimal
// marks, groups of other sizes such as "1,5" in English) is refused.
DATATOOLS_API TypedNumber readTypedNumber(const std::wstring& text, const NumberMarks& marks);
// The same in the user's locale.
DATATOOLS_API TypedNumber readTypedNumber(const std::wstring& text);

} // namespace bvxsgutils
