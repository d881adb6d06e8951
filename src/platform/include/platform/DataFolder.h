// The per-user data folder (what Windows calls the application-data folder): usage counts,
// the online user's folders and logs. $BRIMVEX_DATA_HOME when set (tests), else
// $XDG_DATA_HOME/brimvex, else ~/.local/share/brimvex. Made with mode 0700 on demand.
#pragma once

#include "platform/platform_export.h"

#include <string>

namespace bvxsys {

// The folder's path (UTF-8), without a trailing "/"; not made.
PLATFORM_API std::string userDataFolder();
// The folder, made (with its parents) when missing, private to the user; empty when it cannot
// be made.
PLATFORM_API std::string ensureUserDataFolder();

} // namespace bvxsys
