#include "framework/WebRequest.h"

#include "platform/Limits.h"
#include "platform/TextCodec.h"

#include <cpprest/uri_builder.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace bvx {

int webTimeoutSeconds()
{
    const std::uint64_t seconds = bvxsys::limitSetting(L"WebTimeoutSeconds", 10);
    return static_cast<int>(seconds > 3600 ? 3600 : seconds);
}

namespace {

std::string lowerText(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string environmentText(const char* lower)
{
    if (const char* v = std::getenv(lower); v && *v)
        return v;
    std::string upper = lower;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (const char* v = std::getenv(upper.c_str()); v && *v)
        return v;
    return {};
}

// True when no_proxy names the host: "*", the host itself, or a suffix of it after a dot.
bool exempt(const std::string& host, const std::string& noProxy)
{
    std::size_t start = 0;
    while (start <= noProxy.size()) {
        const std::size_t comma = noProxy.find(',', start);
        std::string entry = noProxy.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        entry.erase(0, entry.find_first_not_of(" \t"));
        entry.erase(entry.find_last_not_of(" \t") + 1);
        if (!entry.empty() && entry[0] == '.')
            entry.erase(0, 1);
        entry = lowerText(entry);
        if (entry == "*")
            return true;
        if (!entry.empty() && (host == entry ||
                               (host.size() > entry.size() && host.compare(host.size() - entry.size(), entry.size(), entry) == 0 &&
                                host[host.size() - entry.size() - 1] == '.')))
            return true;
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return false;
}

} // namespace

std::string environmentProxy(const std::wstring& address)
{
    web::uri uri;
    try {
        uri = web::uri(bvxsys::toUtf8(address));
    } catch (const std::exception&) {
        return {};
    }
    const std::string host = lowerText(uri.host());
    if (host.empty() || host == "127.0.0.1" || host == "localhost" || host == "::1" || host == "[::1]")
        return {};
    if (exempt(host, environmentText("no_proxy")))
        return {};
    std::string proxy = environmentText(lowerText(uri.scheme()) == "https" ? "https_proxy" : "http_proxy");
    if (proxy.empty())
        proxy = environmentText("all_proxy");
    // cpprest speaks to an HTTP proxy only.
    if (!proxy.empty() && proxy.find("://") == std::string::npos)
        proxy = "http://" + proxy;
    return lowerText(proxy.substr(0, 7)) == "http://" ? proxy : std::string();
}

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
    config.set_timeout(std::chrono::seconds(webTimeoutSeconds()));
    if (const std::string proxy = environmentProxy(baseAddress); !proxy.empty())
        config.set_proxy(web::web_proxy(web::uri(proxy)));
    return web::http::client::http_client(web::uri(bvxsys::toUtf8(baseAddress)), config);
}

BodyTooLarge::BodyTooLarge(std::uint64_t limit)
    : std::runtime_error("the reply is larger than the limit of " + std::to_string(limit) + " bytes")
{
}

web::http::http_response fetch(web::http::client::http_client& client, const web::http::http_request& request,
                               std::uint64_t limit,
                               const std::function<void(const unsigned char*, std::size_t)>& sink)
{
    pplx::cancellation_token_source cancel;
    try {
        web::http::http_response response = client.request(request, cancel.get_token()).get();
        if (response.headers().content_length() > limit)
            throw BodyTooLarge(limit);
        auto body = response.body().streambuf();
        std::vector<unsigned char> chunk(64 * 1024);
        std::uint64_t total = 0;
        for (;;) {
            const std::size_t n = body.getn(chunk.data(), chunk.size()).get();
            if (n == 0)
                break;
            total += n;
            if (total > limit)
                throw BodyTooLarge(limit);
            sink(chunk.data(), n);
        }
        return response;
    } catch (...) {
        cancel.cancel(); // the rest of the body is not read
        throw;
    }
}

std::uint64_t replyLimit()
{
    return bvxsys::limitSettingBytes(L"ReplyMaxMB", 16);
}

std::uint64_t downloadLimit(std::uint64_t expectedSize)
{
    return expectedSize ? 2 * expectedSize + 64 * 1024 : bvxsys::limitSettingBytes(L"DownloadMaxMB", 4096);
}

void writeAll(int fd, const unsigned char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::runtime_error("cannot write the file");
        data += n;
        size -= static_cast<std::size_t>(n);
    }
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
