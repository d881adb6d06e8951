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

    // Why the last login gave no text, for a message of its own: none, the peer did not answer
    // in time, an HTTP status other than 200 (httpStatus()), a reply over the reply limit, or
    // another failed transfer.
    enum class Why { None, TimedOut, HttpStatus, TooLarge, Transfer };
    Why why() const { return m_why; }
    int httpStatus() const { return m_status; }

private:
    Why m_why = Why::None;
    int m_status = 0;
};

} // namespace bvx
