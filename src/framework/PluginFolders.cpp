#include "framework/PluginFolders.h"

namespace bvx {

std::wstring pluginFolder(int kind)
{
    switch (kind) {
    case 0: return L"plugins/importer";
    case 1: return L"plugins/exporter";
    case 2: return L"plugins/gui";
    case 3: return L"plugins/canvas";
    case 4: return L"plugins/importagent";
    case 5: return L"plugins/automation";
    default: return {};
    }
}

std::wstring delayPluginFolder()
{
    return L"plugins/etc";
}

} // namespace bvx
