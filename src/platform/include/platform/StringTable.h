// Localised string tables embedded in modules. Each library or plug-in with a res/strings.tsv
// carries its table under the exported C symbol kStringTableSymbol (generated at build time by
// bvx_string_table() in cmake/BvxStrings.cmake); these functions read the table of one module.
#pragma once

#include "platform/platform_export.h"

#include <cstdint>
#include <optional>
#include <string>

namespace bvxsys {

class Module;

// Name of the exported table symbol, the same in every module.
constexpr const char* kStringTableSymbol = "bvx_string_table";

// The text of string id in language langId (1031, 1033, 1036, 1041, 1042, 2052; see Locale.h)
// from the table of the loaded module named moduleFileName (file name without folder, e.g.
// "libdatatools.so"). Nothing when that module is not loaded, has no table of its own (a table
// reached through one of its dependencies does not count), lacks the language or the id, or the
// entry is empty. Another language of the module is never tried.
PLATFORM_API std::optional<std::wstring> loadString(const std::string& moduleFileName, std::uint32_t id,
                                                    std::uint32_t langId);
PLATFORM_API std::optional<std::wstring> loadString(const std::wstring& moduleFileName, std::uint32_t id,
                                                    std::uint32_t langId);
// The same for a module handle the caller holds; a null handle gives nothing.
PLATFORM_API std::optional<std::wstring> loadString(const Module& module, std::uint32_t id, std::uint32_t langId);
// Two-letter code form of the language ("de", "en", "fr", "ja", "ko", "zh", any case).
PLATFORM_API std::optional<std::wstring> loadString(const Module& module, std::uint32_t id,
                                                    const std::string& langCode);

// True when the module carries a string table of its own.
PLATFORM_API bool hasStringTable(const Module& module);

} // namespace bvxsys
