#include "framework/WebFileList.h"

#include "framework/WebRequest.h"

#include "platform/TextCodec.h"

#include <cpprest/filestream.h>

#include <fcntl.h>
#include <unistd.h>

namespace bvx {

using namespace web::http;

ErrorCode DwonloadFileList::downloadFileList(const TolvaInfo& info, IStatusUpdator*)
{
    try {
        const std::string path = bvxsys::toUtf8(info.file);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
        auto file = concurrency::streams::fstream::open_ostream(path).get();
        auto client = webdetail::makeClient(m_base);
        http_response response =
            client.request(methods::GET, webdetail::buildRequestUri(info.params).to_string()).get();
        if (response.status_code() == status_codes::OK)
            m_result = Success;
        const std::size_t written = response.body().read_to_end(file.streambuf()).get();
        if (written == 0)
            m_result = EmptyReply;
        file.close().wait();
    } catch (const std::exception& e) {
        webdetail::reportFailure("", e, info.params);
        m_result = Failure;
    }
    return m_result;
}

} // namespace bvx
