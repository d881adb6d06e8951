// Records the online commands fill: one online file, one notification, one upload.
#pragma once

#include "webclient/webclient_export.h"

#include <string>
#include <vector>

namespace bvxweb {

// One online file of the user's list.
class WEBCLIENT_API FileData {
public:
    std::wstring fileName;      // "Filename"
    std::wstring further;
    double size = 0;            // "Size"
    std::wstring modified;      // "OrginalFileModifiedTime"
    std::vector<std::wstring> list;
    std::wstring rowKey;        // "RowKey", sent as "jobid"
    std::wstring furtherText;
    std::wstring imageName;     // fileName + ".png"

    void clearData();
};

// One notification: "MSG" and "TimeStamp".
class WEBCLIENT_API NotifiData {
public:
    std::wstring message;
    std::wstring timeStamp;

    void clearData();
};

class WEBCLIENT_API UploadFileInfo {
public:
    virtual ~UploadFileInfo() = default;
    std::wstring path;
    std::vector<std::wstring> list;

    void cleanup();
};

} // namespace bvxweb
