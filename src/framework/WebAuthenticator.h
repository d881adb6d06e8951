#pragma once
// Login-type request of the online service: GET base + path?query, the reply text goes to the
// status updator.
#include "framework/WebTransfer.h"
#include "framework/framework_export.h"

#include <string>

namespace bvx {

class FRAMEWORK_API Authenticator : public WebClient
{
public:
    explicit Authenticator(const std::wstring& baseAddress) : WebClient(baseAddress) {}

    // Opens info.file for output, sends the request and waits for the reply. Status 200 with a
    // text: Success and onReply(1, text); with an empty body: EmptyLogin; any other status or a
    // failed transfer leaves the result as it was (Failure on a fresh object).
    ErrorCode login(const TolvaInfo& info, IStatusUpdator* updator);
};

} // namespace bvx
