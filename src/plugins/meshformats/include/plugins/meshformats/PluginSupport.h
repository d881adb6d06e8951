// Small pieces every mesh format plug-in needs: its texts and the format queries.
#pragma once

#include <string>

namespace bvx {
class IPlugin;
class IStatusManager;
}

namespace bvxmesh {

// Copies text into the caller's buffer of size characters, cut to fit, always terminated.
void copyBounded(wchar_t* buffer, int size, const std::wstring& text);
// True when the path's extension (with its dot) equals ext, compared without regard to case.
bool hasExtension(const wchar_t* path, const std::wstring& ext);
// A string of the plug-in's own table (module file name such as "stlsaver.so"); fallback when
// the table has none.
std::wstring pluginString(const wchar_t* module, unsigned int id, const wchar_t* fallback);
// Shows text as the status text, when there is a status manager.
void reportStatus(bvx::IStatusManager* status, const std::wstring& text);
// A file of the export could not be written: shows text with the reason (from the errno value
// error, when not 0) and records the reason for the program's report of the failed save.
void reportWriteFailure(bvx::IStatusManager* status, const std::wstring& text, int error);

} // namespace bvxmesh
