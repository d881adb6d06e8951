#include "rendertools/ImageWriter.h"

#include "rendertools/ImageData.h"
#include "rendertools/RenderToolsModule.h"
#include "rendertools/image/ImageCodecs.h"

#include "datatools/ResourceLoader.h"
#include "platform/SafeReplace.h"
#include "platform/TextCodec.h"
#include "platform/TextCase.h"

#include <cerrno>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <vector>

namespace bvxglutils {
namespace {

enum class Encoder { None, Bmp, Png, Jpeg, Tiff };


// The encoder for the file name's extension (dot included), through the extension and MIME
// texts of this library's string table.
Encoder findEncoder(const std::wstring& fileName)
{
    const std::wstring ext = std::filesystem::path(fileName).extension().wstring();
    if (ext.empty())
        return Encoder::None;
    struct Entry { unsigned extId, mimeId; };
    static const Entry kEntries[] = {{107, 108}, {109, 110}, {111, 113}, {112, 113}, {114, 116}, {115, 116}};
    for (const Entry& e : kEntries) {
        if (!bvxsys::equalNoCase(ext, bvxsgutils::ResourceLoader::getString(kModuleFileName, e.extId)))
            continue;
        const std::wstring mime = bvxsgutils::ResourceLoader::getString(kModuleFileName, e.mimeId);
        if (bvxsys::equalNoCase(mime, L"image/bmp"))
            return Encoder::Bmp;
        if (bvxsys::equalNoCase(mime, L"image/png"))
            return Encoder::Png;
        if (bvxsys::equalNoCase(mime, L"image/jpeg"))
            return Encoder::Jpeg;
        if (bvxsys::equalNoCase(mime, L"image/tiff"))
            return Encoder::Tiff;
        return Encoder::None;
    }
    return Encoder::None;
}

} // namespace

ImageWriter::ImageWriter() : m_key{0, 0, 0, 0}, m_useKey(false) {}

ImageWriter::ImageWriter(const std::uint32_t& colorKey)
    : m_key{static_cast<unsigned char>(colorKey & 0xFF), static_cast<unsigned char>((colorKey >> 8) & 0xFF),
            static_cast<unsigned char>((colorKey >> 16) & 0xFF), 255},
      m_useKey(true)
{
}

ImageWriter::ImageWriter(const ImageWriter&) = default;
ImageWriter& ImageWriter::operator=(const ImageWriter&) = default;
ImageWriter::~ImageWriter() = default;

bool ImageWriter::write(unsigned int width, unsigned int height, const unsigned char* pixels,
                        const std::wstring& fileName)
{
    m_error.clear();
    m_errno = 0;
    const Encoder encoder = findEncoder(fileName);
    if (encoder == Encoder::None) {
        m_error = "no image encoder for " + bvxsys::toUtf8(fileName);
        return false;
    }
    std::size_t bytes = 0;
    if (!pixels || !ImageData::byteCount(width, height, bytes)) {
        m_error = "no pixels, or an image size that cannot be written";
        return false;
    }
    // Padded source rows, bottom first, to exact rows, top first.
    const std::size_t srcRow = static_cast<std::size_t>((width + 4u) / 4u * 4u) * 4u;
    const std::size_t dstRow = static_cast<std::size_t>(width) * 4u;
    std::vector<unsigned char> out(bytes);
    for (unsigned int y = 0; y < height; ++y) {
        const unsigned char* in = pixels + static_cast<std::size_t>(y) * srcRow;
        unsigned char* dst = out.data() + static_cast<std::size_t>(height - 1u - y) * dstRow;
        std::memcpy(dst, in, dstRow);
        if (m_useKey)
            for (unsigned int x = 0; x < width; ++x)
                if (std::memcmp(dst + x * 4u, m_key, 4) == 0)
                    dst[x * 4u + 3] = 0;
    }
    const imageio::RgbaRows rows{width, height, out.data()};
    // The codec writes a new file beside the target, which replaces the target only when it is
    // complete: a failed write leaves what was there.
    bvxsys::SafeReplace target(bvxsys::toUtf8(fileName));
    if (!target.isOpen()) {
        m_errno = target.error();
        m_error = std::strerror(m_errno);
        return false;
    }
    const std::string& path = target.tempPath();
    bool written = false;
    errno = 0;
    switch (encoder) {
    case Encoder::Bmp: written = imageio::encodeBmp(rows, path, m_error); break;
    case Encoder::Png: written = imageio::encodePng(rows, path, m_error); break;
    case Encoder::Jpeg: written = imageio::encodeJpeg(rows, path, m_error); break;
    case Encoder::Tiff: written = imageio::encodeTiff(rows, path, m_error); break;
    case Encoder::None: break;
    }
    if (!written) {
        // The codecs report in words; the errno values of a failed write are kept for the
        // reason shown.
        const int e = errno;
        m_errno = e == ENOSPC || e == EDQUOT || e == EFBIG || e == EIO ? e : 0;
        for (std::size_t at = m_error.find(path); at != std::string::npos; at = m_error.find(path, at + 1))
            m_error.replace(at, path.size(), target.target());
        return false;
    }
    if (!target.commit()) {
        m_errno = target.error();
        m_error = std::strerror(m_errno);
        return false;
    }
    return true;
}

} // namespace bvxglutils
