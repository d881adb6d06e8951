// Text conversions at the edges of the process. std::wstring holds UTF-32 here; UTF-8 is used
// for every OS call (paths, files, libraries) and UTF-16 where a file or buffer counts 16-bit
// units. Invalid input (bad bytes, lone surrogates, values above U+10FFFF) becomes U+FFFD;
// nothing throws except on allocation failure.
#pragma once

#include "platform/platform_export.h"

#include <string>
#include <string_view>

namespace bvxsys {

constexpr char32_t kReplacementChar = 0xFFFD;

PLATFORM_API std::string toUtf8(std::wstring_view text);
PLATFORM_API std::wstring fromUtf8(std::string_view text);
// Appends the UTF-8 form of one code point (U+FFFD for an invalid one).
PLATFORM_API void appendUtf8(std::string& out, char32_t cp);
// True when text is well-formed UTF-8 (no overlongs, surrogates or values above U+10FFFF).
PLATFORM_API bool isValidUtf8(std::string_view text);

PLATFORM_API std::u16string toUtf16(std::wstring_view text);
PLATFORM_API std::wstring fromUtf16(std::u16string_view text);
// Number of UTF-16 units toUtf16(text) would produce.
PLATFORM_API std::size_t utf16Length(std::wstring_view text);

} // namespace bvxsys
