#pragma once
// File-list request of the online service: the reply body, whatever its status, is stored in
// a local file.
#include "framework/WebTransfer.h"
#include "framework/framework_export.h"

#include <string>

namespace bvx {

class FRAMEWORK_API DwonloadFileList : public WebClient
{
public:
    explicit DwonloadFileList(const std::wstring& baseAddress) : WebClient(baseAddress) {}
    virtual ~DwonloadFileList() = default;

    // Creates info.file anew (readable by the user only), sends the request and writes the body
    // into the file. Success for status 200, EmptyReply when the body was empty, Failure when
    // the transfer failed. The updator is not used.
    ErrorCode downloadFileList(const TolvaInfo& info, IStatusUpdator* updator);
};

} // namespace bvx
