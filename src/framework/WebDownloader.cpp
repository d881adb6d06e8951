#include "framework/WebDownloader.h"

#include "framework/SafeReplace.h"
#include "framework/WebRequest.h"

#include "platform/TextCodec.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

namespace bvx {

using namespace web::http;

ErrorCode Downloader::downloadFile(const DownloadInfo& info, IStatusUpdator* updator)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    try {
        SafeReplace target(bvxsys::toUtf8(info.file));
        if (!target.isOpen())
            throw std::runtime_error("cannot create the download file");
        http_request request(methods::GET);
        request.set_request_uri(webdetail::buildRequestUri(info.params));
        const std::uint64_t expected = info.fileSize > 0 ? static_cast<std::uint64_t>(info.fileSize) : 0;
        const webdetail::ProgressGateCloser gate{std::make_shared<webdetail::ProgressGate>()};
        if (updator && expected) {
            request.set_progress_handler([updator, expected, g = gate.gate](message_direction::direction d,
                                                                            utility::size64_t bytes) {
                if (d == message_direction::download && bytes) {
                    // A body larger than announced stays at 100%.
                    const int percent = static_cast<int>(std::min<std::uint64_t>(bytes * 100 / expected, 100));
                    g->report([&] { updator->onProgress(1, percent); });
                }
            });
        }
        auto client = webdetail::makeClient(m_base);
        std::uint64_t limit = webdetail::downloadLimit(expected);
        if (info.maxBytes && info.maxBytes < limit)
            limit = info.maxBytes;
        std::uint64_t written = 0;
        const http_response response =
            webdetail::fetch(client, request, limit, [&](const unsigned char* p, std::size_t n) {
                webdetail::writeAll(target.fd(), p, n);
                written += n;
            });
        if (written == 0)
            m_result = EmptyReply;
        else if (response.status_code() == status_codes::OK && target.commit())
            m_result = Success;
        else
            m_result = Failure;
    } catch (const std::exception& e) {
        webdetail::reportFailure("Exception : ", e, info.params);
        m_result = Failure;
    }
    if (updator)
        updator->onProgress(2, 0);
    return m_result;
}

} // namespace bvx
