// The process's private temporary folder and the temporary files in it.
#pragma once

#include "platform/platform_export.h"

#include <string>

namespace bvxsys {

// Absolute path (no trailing '/') of this process's private temporary folder, made on first use
// with mkdtemp (mode 0700) as "bvx_tmp.XXXXXX" below $TMPDIR (default /tmp). The same folder for
// every thread of the process; removed at exit when it is empty. Empty text when it cannot be made.
PLATFORM_API std::string privateTempDir();

// Creates a new empty file "bvx_tmpXXXXXX<suffix>" in the private folder (O_EXCL, mode 0600) and
// returns its path; empty text on failure. suffix may be empty or e.g. ".zip" (no '/').
PLATFORM_API std::string createTempFile(const std::string& suffix = {});
// The same, and hands back the open descriptor (O_RDWR | O_CLOEXEC) in fd, -1 on failure.
PLATFORM_API std::string createTempFile(int& fd, const std::string& suffix = {});

// True when path names an entry strictly inside the private temporary folder (after resolving
// ".", ".." and symbolic links of its existing part). False when the folder was never made.
PLATFORM_API bool isInPrivateTempDir(const std::string& path);
// Removes a file only when isInPrivateTempDir(path); true when it was removed.
PLATFORM_API bool removeTempFile(const std::string& path);

} // namespace bvxsys
