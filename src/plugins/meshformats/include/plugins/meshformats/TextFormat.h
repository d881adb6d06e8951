// Numbers and text for the mesh files, the same whatever the process locale: decimal points
// are always ".", and text lines end as the format's writer chose.
#pragma once

#include <string>
#include <string_view>

namespace bvxmesh {

// value with a fixed number of decimals ("%.Nf" in the "C" locale).
void appendFixed(std::string& out, double value, int decimals);
// value with 6 decimals, right-aligned in width characters ("%10f" with width 10).
void appendFixedWidth(std::string& out, double value, int width);
// The same text for a float, written at out (room for 64 characters); returns its end. A float
// times 10^6 is exact in a double, so rounding that product to an integer rounds as "%f" does,
// without the general decimal conversion.
char* putFixedWidth(char* out, float value, int width);
void appendInt(std::string& out, long long value);

// The longest numeric prefix of text as atof and atoi read it in the "C" locale (leading
// blanks skipped); 0 without one.
double parseDouble(std::string_view text);
int parseInt(std::string_view text);

// text with every control character (line breaks included) replaced by a space, so that a name
// from a model cannot start a statement of its own in a line-based file.
std::string singleLine(std::string text);

// UTF-8 text of a wide string, and the wide string of narrow text (UTF-8, bytes that are not
// valid UTF-8 kept as U+DC80 + byte).
std::string narrow(const std::wstring& text);
std::wstring widen(std::string_view text);

} // namespace bvxmesh
