// The folders below the program where each kind of plug-in is looked for.
#pragma once
#include "framework/framework_export.h"

#include <string>

namespace bvx {

/// Folder of a plug-in kind relative to the program's folder ("plugins/importer",
/// "plugins/exporter", "plugins/gui", "plugins/canvas", "plugins/importagent",
/// "plugins/automation" for kinds 0-5); empty for any other kind.  The texts are the
/// same in every language.
FRAMEWORK_API std::wstring pluginFolder(int kind);
/// "plugins/etc": the folder of delay-loaded back ends.
FRAMEWORK_API std::wstring delayPluginFolder();

} // namespace bvx
