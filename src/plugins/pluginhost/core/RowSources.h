// The rows of the start page's three tabs, read without a window: the recent files, their
// folders, and the model files of the local Dropbox folder.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace bvxhost {

extern const wchar_t* const kRecentFileKey;

// The recent-file list as the program stores it: the values "File1" ... "File<n>", n the
// number of values of the key; a missing value, or one of 260 characters or more, is skipped.
std::vector<std::wstring> readRecentFiles(const std::wstring& keyPath = kRecentFileKey);
// The distinct folders of the files (each ending with "/"), in text order.
std::set<std::wstring> recentFolders(const std::vector<std::wstring>& files);

// The extensions of the open filters (pairs of description and pattern such as
// "*.stp;*.step"), lower case without the dot, in order, each once.
std::vector<std::wstring> openExtensions(const std::vector<std::wstring>& filters);
// The filters as a file dialog's wildcard ("description|pattern|..."), every pattern letter
// matched in either case ("*.stp" becomes "*.[sS][tT][pP]"); the pairs keep their order.
std::wstring dialogWildcard(const std::vector<std::wstring>& filters);
// The index of the last pair (the collective "All Supported File Formats"), 0 when none.
int lastFilterIndex(const std::vector<std::wstring>& filters);

// The local Dropbox folder named by the client's info.json below home (".dropbox/info.json",
// the personal account first, else the business one); empty when there is none.
std::wstring findDropboxFolder(const std::wstring& home);

// The walk of the Dropbox tab: the files below root whose extension is one of extensions
// (compared without case). Folders are visited depth first, parents before their children,
// names in order, root's own files last; symbolic links are never followed, folders whose
// name starts with "." are skipped, only regular files are listed. The walk stops after
// maxEntries directory entries or below maxDepth levels.
struct DropboxWalk {
    std::vector<std::wstring> files;
    bool truncated = false;
};
DropboxWalk walkDropbox(const std::wstring& root, const std::vector<std::wstring>& extensions,
                        std::size_t maxEntries = 500000, int maxDepth = 64);

} // namespace bvxhost
