#include "framework/PluginFolders.h"

#include "framework/FrameworkStrings.h"

namespace bvx {

std::wstring pluginFolder(int kind)
{
    // The folder texts are entries of this library's string table; the built-in text
    // stands in only when the table cannot be read.
    switch (kind) {
    case 0: return frameworkString(IDS_FOLDER_IMPORTER, L"plugins/importer");
    case 1: return frameworkString(IDS_FOLDER_EXPORTER, L"plugins/exporter");
    case 2: return frameworkString(IDS_FOLDER_GUI, L"plugins/gui");
    case 3: return frameworkString(IDS_FOLDER_CANVAS, L"plugins/canvas");
    case 4: return frameworkString(IDS_FOLDER_IMPORTAGENT, L"plugins/importagent");
    case 5: return frameworkString(IDS_FOLDER_AUTOMATION, L"plugins/automation");
    default: return {};
    }
}

std::wstring delayPluginFolder()
{
    return frameworkString(IDS_FOLDER_ETC, L"plugins/etc");
}

} // namespace bvx
