#include "framework/WebAuthenticator.h"

#include "framework/WebRequest.h"

#include "platform/TextCodec.h"

#include <cpprest/filestream.h>

namespace bvx {

using namespace web::http;

ErrorCode Authenticator::login(const TolvaInfo& info, IStatusUpdator* updator)
{
    try {
        auto file = concurrency::streams::fstream::open_ostream(bvxsys::toUtf8(info.file)).get();
        auto client = webdetail::makeClient(m_base);
        http_response response =
            client.request(methods::GET, webdetail::buildRequestUri(info.params).to_string()).get();
        if (response.status_code() == status_codes::OK) {
            const std::vector<unsigned char> body = response.extract_vector().get();
            const std::wstring text = bvxsys::fromUtf8(std::string(body.begin(), body.end()));
            if (text.empty()) {
                m_result = EmptyLogin;
            } else {
                m_result = Success;
                if (updator)
                    updator->onReply(1, text.c_str());
            }
        }
        file.close().wait();
    } catch (const std::exception& e) {
        webdetail::reportFailure("", e, info.params);
    }
    return m_result;
}

} // namespace bvx
