// The online user and the folders the online services keep on this machine. Every user has a
// home folder in the per-user data folder (platform/DataFolder.h), named by the user name:
//   <data>/<name>/            home (authkey: the login's reply; filelist; notif: notifications)
//   <data>/<name>/Download/   downloaded models
//   <data>/<name>/images/     their previews
// A user name must be one plain path component (isPlainName); for any other name no folder is
// made and the paths are empty. Folders are made private to the user (0700), one level at a time.
#pragma once

#include "webclient/webclient_export.h"

#include <memory>
#include <string>
#include <vector>

namespace bvxweb {

class FileData;

// True when name can name a file or folder inside another: not empty, not "." or "..", and
// without "/", "\", NUL or other control characters.
WEBCLIENT_API bool isPlainName(const std::wstring& name);

class WEBCLIENT_API UserInfo {
public:
    UserInfo() = default;
    // The user of name and id; home follows from the name (empty for a name that is not plain).
    UserInfo(const wchar_t* name, const wchar_t* id);
    UserInfo(const UserInfo&) = default;
    UserInfo& operator=(const UserInfo&) = default;
    virtual ~UserInfo() = default;

    // Empties every field but home; status 0.
    void cleanup();

    // The paths below home (see above); home itself is made by each call, the sub-folders
    // when create is not 0. Empty when home is.
    std::wstring getHomeDirectory() const;
    std::wstring getAuthFilePath() const;
    std::wstring getFileListPath() const;
    std::wstring getNotifFilePath() const;
    std::wstring getDownloadDirectory(int create) const;
    std::wstring getImageDirectory(int create) const;

    int status = 0;
    std::wstring id;            // the login reply's "UserID"
    std::wstring name;          // the e-mail address of the login
    std::wstring storageId;     // the storage account id ("DbxID")
    std::wstring storageEmail;  // its e-mail address ("DbxEmailID")
    std::wstring further;
    std::vector<std::shared_ptr<FileData>> files;
    std::wstring home;

private:
    std::wstring below(const wchar_t* leaf, bool create) const;
};

class WEBCLIENT_API Directories {
public:
    // The folder of the online user's files: the setting "User Directory" of the settings key
    // (the data folder when unset or gone, then stored), with "/Brimvex" appended unless its last
    // component is that (in any case), then "/" + sub1 + sub2, every level made. sub2 brings
    // its own leading "/" or is empty. Empty when sub1 is not a plain name or sub2 climbs out.
    static std::wstring GetUserDirectoryDetails(const std::wstring& sub1, const std::wstring& sub2);

    // With folderWithContent: 1 for an existing folder that is not empty. Without: 1 unless the
    // path or a folder on it does not exist (access refused counts as existing).
    static int DoesFileExist(const std::wstring& path, bool folderWithContent);

    // 1 when the file can be opened for writing (made, 0600, when missing). An existing file
    // keeps its contents.
    static int canCreateZip(const std::wstring& path);
};

// Makes folder (one level) private to the user when missing; true when it exists then.
WEBCLIENT_API bool makePrivateFolder(const std::wstring& folder);
// Creates the file empty (0600), or empties an existing one; true on success.
WEBCLIENT_API bool createEmptyFile(const std::wstring& path);

} // namespace bvxweb
