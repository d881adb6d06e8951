#pragma once
#include "framework/framework_export.h"

#include <string>

namespace bvx {

/// Ids of the framework library's own string table (res/strings.tsv).
enum FrameworkStringId : unsigned int {
    IDS_ALL_SUPPORTED_FORMATS = 101,
};

/// A string of the framework library's table in the user's language; `fallback` when the
/// table or the entry is missing.
FRAMEWORK_API std::wstring frameworkString(unsigned int id, const wchar_t* fallback);

} // namespace bvx
