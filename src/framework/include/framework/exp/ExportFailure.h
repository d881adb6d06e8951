// Why the last export failed, for the message that reports it: the exporter (on the loader
// thread) records the reason, the program's report of the failed save (on the UI thread) shows it.
#pragma once
#include "framework/framework_export.h"

#include <string>

namespace bvxexp {

/// The reason of a failed write with an errno value in the user's language ("the disk is full",
/// "no permission to write there", "the folder is read-only", ...).
FRAMEWORK_API std::wstring writeFailureText(int error);

/// The text of a failed save of the file shown as name, in the user's language ("Failed to save
/// <name>"), with the recorded reason when there is one (": the disk is full").
FRAMEWORK_API std::wstring failedSaveText(const std::wstring& name);

/// Records why the export running now fails (the first reason recorded stays).
FRAMEWORK_API void setExportFailure(const std::wstring& reason);
/// The same for a write that failed with an errno value.
FRAMEWORK_API void setExportWriteFailure(int error);
/// The recorded reason, empty when there is none.
FRAMEWORK_API std::wstring exportFailure();
/// Forgets the recorded reason (done before every export).
FRAMEWORK_API void clearExportFailure();

} // namespace bvxexp
