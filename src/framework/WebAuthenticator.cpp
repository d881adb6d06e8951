#include "framework/WebAuthenticator.h"

#include "framework/WebRequest.h"

#include "platform/TextCodec.h"

#include <cpprest/filestream.h>

#include <cerrno>
#include <cstring>

namespace bvx {

using namespace web::http;

ErrorCode Authenticator::login(const TolvaInfo& info, IStatusUpdator* updator)
{
    m_why = Why::None;
    m_status = 0;
    try {
        auto file = concurrency::streams::fstream::open_ostream(bvxsys::toUtf8(info.file)).get();
        auto client = webdetail::makeClient(m_base);
        http_request request(methods::GET);
        request.set_request_uri(webdetail::buildRequestUri(info.params));
        std::string body;
        const http_response response =
            webdetail::fetch(client, request, webdetail::replyLimit(),
                             [&body](const unsigned char* p, std::size_t n) { body.append(reinterpret_cast<const char*>(p), n); });
        m_status = response.status_code();
        if (response.status_code() != status_codes::OK)
            m_why = Why::HttpStatus;
        if (response.status_code() == status_codes::OK) {
            const std::wstring text = bvxsys::fromUtf8(body);
            if (text.empty()) {
                m_result = EmptyLogin;
            } else {
                m_result = Success;
                if (updator)
                    updator->onReply(1, text.c_str());
            }
        }
        file.close().wait();
    } catch (const webdetail::BodyTooLarge& e) {
        m_why = Why::TooLarge;
        webdetail::reportFailure("", e, info.params);
    } catch (const http_exception& e) {
        const bool late = e.error_code() == std::errc::timed_out || e.error_code().value() == ETIMEDOUT ||
                          std::strstr(e.what(), "timed out") || std::strstr(e.what(), "timeout");
        m_why = late ? Why::TimedOut : Why::Transfer;
        webdetail::reportFailure("", e, info.params);
    } catch (const std::exception& e) {
        m_why = Why::Transfer;
        webdetail::reportFailure("", e, info.params);
    }
    return m_result;
}

} // namespace bvx
