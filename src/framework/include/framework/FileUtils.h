// Folder listings, module and program paths, temporary names: the file-system helpers the
// program and the plug-ins share.
#pragma once
#include "framework/Handles.h"
#include "framework/framework_export.h"

#include <list>
#include <string>

namespace bvx {

/// Static helpers for folders, module paths and temporary files.
class FRAMEWORK_API FileUtils {
public:
    /// folder + name of every entry of `folder` whose name matches the glob `pattern`
    /// ("." and ".." excepted; folders too), sorted by name.  As in a Windows listing, a
    /// pattern ending in ".*" also matches names without a dot ("*.*" matches every name).  No separator is inserted:
    /// pass a folder ending with "/" (without it the names come out glued to the
    /// folder's last part).  Empty when the folder cannot be listed.
    static std::list<std::wstring> getFiles(const wchar_t* folder, const wchar_t* pattern);
    /// Appends folder + "/" + name of every file (not folder) of `folder` to `files`,
    /// sorted by name, descending into sub-folders when `recurse` is set; returns the
    /// number appended (0 for a null or empty folder).  `pattern` takes no part in the
    /// matching.
    static int getFiles(const wchar_t* folder, const wchar_t* pattern, bool recurse,
                        std::list<std::wstring>& files);

    /// File name without folder and extension of the module's file (null: the program);
    /// empty when the module's file cannot be found.
    static std::wstring getProcessName(HINSTANCE module);
    /// Folder of the module's file ending with "/" (null: the program); empty on failure.
    static std::wstring getProcessPath(HINSTANCE module);

    /// There are no short (8.3) names here: both answer the path itself.
    static std::wstring getShortFileName(const wchar_t* path);
    static std::wstring getStatusFileName(const wchar_t* path);

    /// The private per-user temporary folder (mode 0700), ending with "/"; empty on failure.
    static std::wstring getTempPath();
    /// A new, unique and unpredictable "bvx_tmp" name in `folder` (the private temporary
    /// folder when `folder` is null or empty); the file is created exclusively (mkstemp).
    /// When `create` is zero the name is still new on every call, but the file is removed
    /// again, so nothing is left (callers append a suffix or make a folder of that name).
    /// Empty on failure.
    static std::wstring getTempFile(const wchar_t* folder, int create);

    /// True when the running program's file name is exactly "brimvex2d".
    static bool is2DViewer();
};

} // namespace bvx
