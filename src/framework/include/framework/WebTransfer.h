#pragma once
#include <cstdint>
// Shared types of the online-service transfer clients (WebAuthenticator.h, WebFileList.h,
// WebDownloader.h, WebUploader.h).
#include "framework/framework_export.h"

#include <string>
#include <vector>

namespace bvx {

// Result of every transfer call.
enum ErrorCode : int {
    Success = 0,
    Failure = 1,        // also the value a client starts with
    WrongLogin = 2,     // the service refused the user name or password
    NetworkError = 3,
    TimeOut = 4,
    ServerError = 5,    // the service answered with an internal error
    NoConnection = 6,   // no network: set by the caller before any request
    EmptyReply = 7,     // the reply body was empty (file list, download)
    EmptyLogin = 14     // a login answered with status 200 and an empty body
};

// Request parameters: element 0, text 0 is the request path relative to the client's base
// address; every further element is a query pair (text 0 the key, text 1 the value).
using RequestParams = std::vector<std::vector<std::wstring>>;

// One request.
struct TolvaInfo {
    std::wstring file;      // local file: the reply target, or the upload source
    RequestParams params;
};

// One download.
struct DownloadInfo {
    std::wstring name;      // carried for the caller, not read here
    std::wstring file;      // the local target file
    RequestParams params;
    int fileSize = 0;       // expected size in bytes, 0 when unknown
    std::uint64_t maxBytes = 0; // a body larger than this ends the transfer; 0: the download limit
};

// The caller's callback. Called from the transfer library's worker threads while the calling
// thread waits in the transfer call.
class IStatusUpdator
{
public:
    // The reply text of a login; code is always 1.
    virtual void onReply(int code, const wchar_t* text) = 0;
    // direction 1 download, 0 upload, with a percentage 0-100; after a download once more with
    // direction 2 and the value 0.
    virtual void onProgress(int direction, const int& value) = 0;

protected:
    ~IStatusUpdator() = default;
};

// The time-out of every exchange with a service, in seconds: the limit "WebTimeoutSeconds"
// (platform/Limits.h), 10 when it is not set. It bounds each wait for the peer (connect, send,
// every piece of the reply), not the whole of a long download.
FRAMEWORK_API int webTimeoutSeconds();
// The proxy the environment names for an address ("https_proxy" for https, "http_proxy" for
// http, else "all_proxy"; lower case before upper case), or empty: none for the loopback
// address or a host that "no_proxy" names (a suffix match, "*" for every host).
FRAMEWORK_API std::string environmentProxy(const std::wstring& address);

// What every transfer client holds: its result, set to Failure at construction and only by
// the events its call names (it is not reset when a call starts), and the service's base
// address, an absolute URI.
class FRAMEWORK_API WebClient
{
public:
    explicit WebClient(const std::wstring& baseAddress) : m_base(baseAddress) {}

protected:
    ErrorCode m_result = Failure;
    std::wstring m_base;
};

} // namespace bvx
