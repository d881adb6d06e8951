// Case-insensitive text: the one lower-casing and comparison the program uses for file
// extensions, command-line flags, language codes, MIME types and attribute titles.
#pragma once

#include "platform/platform_export.h"

#include <string>
#include <string_view>

namespace bvxsys {

// `text` with every character lower-cased by the C library's wide rules (towlower).
PLATFORM_API std::wstring lower(std::wstring text);
// True when `a` and `b` have the same length and agree character by character after towlower.
PLATFORM_API bool equalNoCase(std::wstring_view a, std::wstring_view b);

} // namespace bvxsys
