// The framework library's own texts (format filters, crash messages, plug-in folders).
#pragma once
#include "framework/framework_export.h"

#include <string>

namespace bvx {

/// Ids of the framework library's own string table (res/strings.tsv).
enum FrameworkStringId : unsigned int {
    IDS_ALL_SUPPORTED_FORMATS = 101,
    // Crash reports: the variable naming the temporary folder, and the two messages.
    IDS_CRASH_TEMP_VARIABLE = 103,
    IDS_CRASH_SAVED = 104,
    IDS_CRASH_CREATE_FAILED = 106,
    // Plug-in folders below the program's folder (the GUI folder has the lowest id).
    IDS_FOLDER_GUI = 110,
    IDS_FOLDER_IMPORTER = 111,
    IDS_FOLDER_EXPORTER = 112,
    IDS_FOLDER_CANVAS = 113,
    IDS_FOLDER_IMPORTAGENT = 114,
    IDS_FOLDER_AUTOMATION = 115,
    IDS_FOLDER_ETC = 116,
};

/// A string of the framework library's table in the user's language; `fallback` when the
/// table or the entry is missing.
FRAMEWORK_API std::wstring frameworkString(unsigned int id, const wchar_t* fallback);

} // namespace bvx
