#pragma once
// Upload of one local file to the online service as a multipart form (one part "media").
#include "framework/WebTransfer.h"
#include "framework/framework_export.h"

#include <string>

namespace bvx {

class FRAMEWORK_API Uploader : public WebClient
{
public:
    explicit Uploader(const std::wstring& baseAddress) : WebClient(baseAddress) {}

    // POSTs info.file: Success when the reply has status 200, Failure for any other status; a
    // file that cannot be read or a failed transfer leaves the result as it was. With an
    // updator, onProgress(0, percent) follows the upload.
    ErrorCode uploadFile(const TolvaInfo& info, IStatusUpdator* updator);

    // The request body for a file name and its bytes. The name is put between double quotes
    // with '"', CR and LF percent-encoded, so it can neither end the quoted text nor the header.
    static std::string multipartBody(const std::wstring& fileName, const std::string& data);
};

} // namespace bvx
