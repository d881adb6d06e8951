// The touch tool's texts: its own string table in the user's language, the given English text
// when the library's table is not loaded (its classes linked into a test).
#pragma once

#include <string>

namespace bvxtouch {

std::wstring touchText(unsigned int id, const wchar_t* english);

} // namespace bvxtouch
