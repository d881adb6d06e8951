// 3D streams of a PDF: the PRC or U3D data of its pages' 3D annotations, read with qpdf when it
// is installed, else found by a scan for a 3D annotation (no stream data then).
#include "cadkit/engine/Loaders.h"

#include "cadkit/engine/Formats.h"

#include "platform/Limits.h"

#include <fstream>
#include <stdexcept>

#ifdef BVX_HAVE_QPDF
// Use qpdf's std::shared_ptr interface only.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#endif

namespace bvxcad::engine {
namespace {

#ifndef BVX_HAVE_QPDF
bool scanFor3D(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string chunk(1 << 20, '\0'), carry;
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        std::string buf = carry + chunk.substr(0, static_cast<std::size_t>(in.gcount()));
        if (buf.find("/Subtype /3D") != std::string::npos || buf.find("/Subtype/3D") != std::string::npos)
            return true;
        carry = buf.size() > 16 ? buf.substr(buf.size() - 16) : buf;
    }
    return false;
}
#endif

#ifdef BVX_HAVE_QPDF
// Collects unpacked bytes up to a limit and then stops the unpacking.
class LimitedBytes final : public Pipeline {
public:
    LimitedBytes(std::vector<std::uint8_t>& out, std::uint64_t limit) :
        Pipeline("3D data", nullptr), m_out(out), m_limit(limit)
    { }
    void write(unsigned char const* data, size_t len) override
    {
        if (m_over)
            return;
        if (m_out.size() + len > m_limit) {
            m_over = true;
            m_out.clear();
            m_out.shrink_to_fit();
            throw std::length_error("limit");
        }
        m_out.insert(m_out.end(), data, data + len);
    }
    void finish() override { }
    bool over() const { return m_over; }

private:
    std::vector<std::uint8_t>& m_out;
    std::uint64_t m_limit;
    bool m_over = false;
};
#endif

} // namespace

Result pdfStreams(const std::filesystem::path& path, std::vector<Stream3D>& out, bool withData, bool firstOnly)
{
    out.clear();
#ifdef BVX_HAVE_QPDF
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(utf8(path).c_str());
        const std::uint64_t limit = pdfStreamLimit();
        std::string unread; // the first kind no reader here reads
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
            QPDFObjectHandle annots = page.getObjectHandle().getKey("/Annots");
            if (!annots.isArray())
                continue;
            for (int i = 0; i < annots.getArrayNItems(); ++i) {
                QPDFObjectHandle a = annots.getArrayItem(i);
                if (!a.isDictionary() || !a.getKey("/Subtype").isNameAndEquals("/3D"))
                    continue;
                QPDFObjectHandle data = a.getKey("/3DD");
                // A 3D reference dictionary points at the stream of another annotation.
                if (data.isDictionary() && !data.isStream())
                    data = data.getKey("/3DD");
                if (!data.isStream())
                    continue;
                // The kind is in the stream's dictionary: nothing needs inflating to know it.
                QPDFObjectHandle subtype = data.getDict().getKey("/Subtype");
                Stream3D s;
                if (subtype.isNameAndEquals("/PRC"))
                    s.kind = Stream3D::Prc;
                else if (subtype.isNameAndEquals("/U3D"))
                    s.kind = Stream3D::U3d;
                else
                    continue;
                // A kind no reader here reads is neither unpacked nor given out: a stream can
                // inflate far past its file, and only the reason is wanted.
                const std::string unreadable = unreadStreamFormat(s.kind);
                if (!unreadable.empty()) {
                    if (unread.empty())
                        unread = unreadable;
                    if (firstOnly)
                        break;
                    continue;
                }
                if (withData) {
                    LimitedBytes sink(s.bytes, limit);
                    bool filtered = false;
                    if (!data.pipeStreamData(&sink, &filtered, 0, qpdf_dl_generalized, true, false) ||
                        sink.over())
                        return {Status::ReadFailed,
                                sink.over() ? "The PDF file's 3D data is larger than the limit of " +
                                        std::to_string(limit >> 20) + " MB when unpacked."
                                            : std::string("The PDF file's 3D data could not be unpacked.")};
                }
                out.push_back(std::move(s));
                if (firstOnly)
                    return {};
            }
            if (firstOnly && !unread.empty())
                break;
        }
        if (out.empty() && !unread.empty())
            return {Status::NoReader, noReaderMessage(unread)};
    } catch (const std::exception& e) {
        out.clear();
        return {Status::ReadFailed, std::string("The PDF file could not be read: ") + e.what()};
    }
#else
    (void)withData;
    (void)firstOnly;
    if (scanFor3D(path))
        out.push_back(Stream3D{Stream3D::U3d, {}});
#endif
    return {};
}

std::string unreadStreamFormat(Stream3D::Kind kind)
{
    const FormatInfo format = formatOf(kind == Stream3D::U3d ? "stream.u3d" : "stream.prc");
    return format.format == Format::NoReader ? format.name : std::string();
}

std::uint64_t pdfStreamLimit() { return bvxsys::limitSettingBytes(L"ReaderStreamMaxMB", 1024); }

} // namespace bvxcad::engine
