#pragma once
// Download of one file of the online service with progress reports.
#include "framework/WebTransfer.h"
#include "framework/framework_export.h"

#include <string>

namespace bvx {

class FRAMEWORK_API Downloader : public WebClient
{
public:
    explicit Downloader(const std::wstring& baseAddress) : WebClient(baseAddress) {}

    // Downloads into a temporary file beside info.file and renames it onto info.file only when
    // the reply had status 200 and a body: then Success. An empty body gives EmptyReply, any
    // other status or a failed transfer Failure; in those cases info.file is left untouched.
    // A body beyond the download limit (info.maxBytes when set and smaller, else twice a known
    // fileSize plus 64 KB, else the setting "DownloadMaxMB") ends the transfer as a Failure. With an updator and a known fileSize,
    // onProgress(1, percent) follows the transfer, at most 100; with an updator,
    // onProgress(2, 0) ends every call.
    ErrorCode downloadFile(const DownloadInfo& info, IStatusUpdator* updator);
};

} // namespace bvx
