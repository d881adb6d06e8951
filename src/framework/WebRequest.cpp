#include "framework/WebRequest.h"

#include "platform/TextCodec.h"

#include <cpprest/uri_builder.h>

#include <cstdio>
#include <stdexcept>

namespace bvx {
namespace webdetail {

web::uri buildRequestUri(const RequestParams& params)
{
    if (params.empty() || params.front().empty())
        throw std::out_of_range("request without a path");
    web::uri_builder builder(bvxsys::toUtf8(params.front().front()));
    for (std::size_t i = 1; i < params.size(); ++i) {
        if (params[i].size() < 2)
            throw std::out_of_range("query parameter without a value");
        builder.append_query(bvxsys::toUtf8(params[i][0]), bvxsys::toUtf8(params[i][1]), true);
    }
    return builder.to_uri();
}

web::http::client::http_client makeClient(const std::wstring& baseAddress)
{
    web::http::client::http_client_config config;
    config.set_validate_certificates(true);
    return web::http::client::http_client(web::uri(bvxsys::toUtf8(baseAddress)), config);
}

std::string redact(const std::string& message, const RequestParams& params)
{
    std::string out = message;
    auto blank = [&out](const std::string& secret) {
        if (secret.empty())
            return;
        for (std::size_t at = out.find(secret); at != std::string::npos; at = out.find(secret, at + 3))
            out.replace(at, secret.size(), "***");
    };
    for (std::size_t i = 1; i < params.size(); ++i) {
        if (params[i].size() < 2)
            continue;
        const std::string value = bvxsys::toUtf8(params[i][1]);
        blank(value);
        blank(web::uri::encode_data_string(value));
    }
    // A query string, in whatever form the message holds it, ends at white space or a quote.
    for (std::size_t q = out.find('?'); q != std::string::npos; q = out.find('?', q + 1)) {
        std::size_t end = out.find_first_of(" \t\r\n'\"", q);
        if (end == std::string::npos)
            end = out.size();
        out.replace(q + 1, end - q - 1, "***");
    }
    return out;
}

void reportFailure(const char* prefix, const std::exception& e, const RequestParams& params)
{
    std::printf("%s%s\n", prefix, redact(e.what(), params).c_str());
    std::fflush(stdout);
}

} // namespace webdetail
} // namespace bvx
