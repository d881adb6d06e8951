#include "framework/WebDownloader.h"

#include "framework/SafeReplace.h"
#include "framework/WebRequest.h"

#include "platform/TextCodec.h"

#include <cpprest/filestream.h>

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
        auto file = concurrency::streams::fstream::open_ostream(target.tempPath()).get();
        http_request request(methods::GET);
        request.set_request_uri(webdetail::buildRequestUri(info.params));
        if (updator && info.fileSize) {
            const std::uint64_t size = static_cast<std::uint64_t>(static_cast<unsigned>(info.fileSize));
            request.set_progress_handler([updator, size](message_direction::direction d, utility::size64_t bytes) {
                if (d == message_direction::download && bytes) {
                    const int percent = static_cast<int>(static_cast<std::uint64_t>(bytes) * 100 / size);
                    updator->onProgress(1, percent);
                }
            });
        }
        auto client = webdetail::makeClient(m_base);
        http_response response = client.request(request).get();
        const std::size_t written = response.body().read_to_end(file.streambuf()).get();
        file.close().wait();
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
