// U3D models: a .u3d file, or the first 3D stream of a PDF when it is U3D, read in memory by
// the U3D reader into a model of records.
#include "cadkit/engine/Loaders.h"
#include "cadkit/engine/Store.h"
#include "cadkit/u3d/U3dReader.h"

#include "platform/TempFiles.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bvxcad::engine {

namespace {

Result readStream(const std::uint8_t* data, std::size_t size, const std::filesystem::path& path,
                  ProgressRelay& progress, std::shared_ptr<const ModelFile>& out)
{
    auto store = std::make_shared<ModelStore>();
    auto model = newModel(store, path);
    const Result r = u3d::readU3d(
        data, size, *store, *model, [&](double f) { progress.reach(f); },
        [&] { return progress.cancelled(); });
    if (r.status == Status::Ok || r.status == Status::Partial)
        out = model;
    return r;
}

} // namespace

Result loadU3d(const std::filesystem::path& path, ProgressRelay& progress, std::shared_ptr<const ModelFile>& out)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return {Status::ReadFailed, "The U3D file " + utf8(path) + " could not be opened."};
    const std::streamoff size = in.tellg();
    in.seekg(0);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max<std::streamoff>(size, 0)));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in)
        return {Status::ReadFailed, "The U3D file " + utf8(path) + " could not be read."};
    return readStream(bytes.data(), bytes.size(), path, progress, out);
}

// A PDF answers an empty model without 3D streams; its first stream is read when it is U3D,
// while PRC needs a reader that is not installed. The stream is unpacked, within the stream
// limit, into a temporary file that has no name from the start (it is gone with its descriptor,
// however the read ends) and is read from there, mapped, never copied into memory.
Result loadPdf(const std::filesystem::path& path, ProgressRelay& progress, std::shared_ptr<const ModelFile>& out)
{
    int fd = -1;
    const std::string temp = bvxsys::createTempFile(fd, ".u3d");
    if (fd < 0)
        return {Status::ReadFailed,
                "The PDF file's 3D data could not be unpacked: no temporary file could be made."};
    bvxsys::removeTempFile(temp);
    struct Closed {
        int fd;
        ~Closed() { ::close(fd); }
    } closed{fd};
    std::vector<Stream3D> streams;
    // The first stream's kind is known before its data: a PRC stream answers NoReader unpacked.
    const Result r = pdfStreams(path, streams, true, true, fd);
    if (r.status != Status::Ok)
        return r;
    if (streams.empty()) {
        out = newModel(std::make_shared<ModelStore>(), path);
        return {};
    }
    struct stat st { };
    if (::fstat(fd, &st) != 0 || st.st_size <= 0)
        return {Status::ReadFailed, "The PDF file's 3D data could not be unpacked."};
    const auto size = static_cast<std::size_t>(st.st_size);
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (data == MAP_FAILED)
        return {Status::ReadFailed,
                std::string("The PDF file's 3D data could not be read: ") + std::strerror(errno) + "."};
    const Result read = readStream(static_cast<const std::uint8_t*>(data), size, path, progress, out);
    ::munmap(data, size);
    return read;
}

} // namespace bvxcad::engine
