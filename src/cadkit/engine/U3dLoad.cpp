// U3D models: a .u3d file, or the first 3D stream of a PDF when it is U3D, read in memory by
// the U3D reader into a model of records.
#include "cadkit/engine/Loaders.h"
#include "cadkit/engine/Store.h"
#include "cadkit/u3d/U3dReader.h"

#include <fstream>

namespace bvxcad::engine {

namespace {

Result readStream(const std::vector<std::uint8_t>& bytes, const std::filesystem::path& path,
                  ProgressRelay& progress, std::shared_ptr<const ModelFile>& out)
{
    auto store = std::make_shared<ModelStore>();
    auto model = newModel(store, path);
    const Result r = u3d::readU3d(
        bytes.data(), bytes.size(), *store, *model, [&](double f) { progress.reach(f); },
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
    return readStream(bytes, path, progress, out);
}

// A PDF answers an empty model without 3D streams; its first stream is read when it is U3D
// (unpacked within the stream limit), while PRC needs a reader that is not installed.
Result loadPdf(const std::filesystem::path& path, ProgressRelay& progress, std::shared_ptr<const ModelFile>& out)
{
    std::vector<Stream3D> streams;
    // The first stream's kind is known before its data: a PRC stream answers NoReader unpacked.
    const Result r = pdfStreams(path, streams, true, true);
    if (r.status != Status::Ok)
        return r;
    if (streams.empty()) {
        out = newModel(std::make_shared<ModelStore>(), path);
        return {};
    }
    if (streams[0].bytes.empty())
        return {Status::ReadFailed, "The PDF file's 3D data could not be unpacked."};
    return readStream(streams[0].bytes, path, progress, out);
}

} // namespace bvxcad::engine
