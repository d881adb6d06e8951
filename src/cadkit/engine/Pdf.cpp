// 3D streams of a PDF: the PRC or U3D data of its pages' 3D annotations, read with qpdf when it
// is installed, else found by a scan for a 3D annotation (no stream data then).
#include "cadkit/engine/Loaders.h"

#include "cadkit/engine/Formats.h"

#include "platform/Limits.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <type_traits>

#include <unistd.h>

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

// Writes unpacked bytes to a descriptor up to a limit; past it, or when a write fails, the
// file is emptied and the unpacking stopped.
class LimitedFile final : public Pipeline {
public:
    LimitedFile(int fd, std::uint64_t limit) : Pipeline("3D data", nullptr), m_fd(fd), m_limit(limit) { }
    void write(unsigned char const* data, size_t len) override
    {
        if (m_over || m_failed)
            return;
        if (m_written + len > m_limit)
            m_over = true;
        while (!m_over && len > 0) {
            const ssize_t n = ::write(m_fd, data, len);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_failed = true;
                m_error = n < 0 ? errno : ENOSPC;
                break;
            }
            data += n;
            len -= static_cast<size_t>(n);
            m_written += static_cast<std::uint64_t>(n);
        }
        if (m_over || m_failed) {
            if (::ftruncate(m_fd, 0) != 0) { }
            throw std::length_error("limit");
        }
    }
    void finish() override { }
    bool over() const { return m_over; }
    bool failed() const { return m_failed; }
    int error() const { return m_error; }

private:
    int m_fd;
    std::uint64_t m_limit;
    std::uint64_t m_written = 0;
    bool m_over = false, m_failed = false;
    int m_error = 0;
};

bool pdfSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }

// The raw data of the stream whose data the parser found at `offset` (just after the keyword
// "stream" and its end of line), found by its end marker, as the PDF format lets a reader do when
// the dictionary's length is wrong: the bytes up to the end of line before "endstream". False
// when the dictionary's length ends the data at its marker (nothing to mend) or no marker is
// found.
bool dataByEndMarker(const std::filesystem::path& path, std::int64_t offset, QPDFObjectHandle length,
                     std::string& raw, std::int64_t& given)
{
    std::ifstream in(path, std::ios::binary);
    if (!in || offset < 8 || !in.seekg(offset - 8))
        return false;
    std::string text(8, '\0');
    if (!in.read(text.data(), 8) ||
        !(text.compare(1, 7, "stream\n") == 0 || text.compare(0, 8, "stream\r\n") == 0))
        return false;
    const std::size_t start = 8;
    char chunk[1 << 16];
    given = length.isInteger() ? length.getIntValue() : -1;
    // The data up to the first end marker.
    std::size_t end = std::string::npos;
    std::size_t from = start;
    while ((end = text.find("endstream", from)) == std::string::npos && in) {
        from = std::max(start, text.size() > 9 ? text.size() - 9 : start);
        in.read(chunk, sizeof chunk);
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
    }
    if (end == std::string::npos)
        return false;
    if (given >= 0 && static_cast<std::uint64_t>(given) <= end - start) {
        std::size_t k = start + static_cast<std::size_t>(given);
        while (k < end && pdfSpace(text[k]))
            ++k;
        if (k == end)
            return false; // the length is right
    }
    std::size_t stop = end;
    if (stop > start && text[stop - 1] == '\n')
        --stop;
    if (stop > start && text[stop - 1] == '\r')
        --stop;
    raw = text.substr(start, stop - start);
    return true;
}

// Unpacks a stream's data into the pipeline; the reason when that failed, else an empty text.
template <class Sink> std::string unpack(QPDFObjectHandle& data, Sink& sink, std::uint64_t limit)
{
    bool filtered = false;
    bool done = false;
    try {
        done = data.pipeStreamData(&sink, &filtered, 0, qpdf_dl_generalized, true, false);
    } catch (const std::length_error&) {
        done = false;
    }
    if (sink.over())
        return "The PDF file's 3D data is larger than the limit of " + std::to_string(limit >> 20) +
            " MB when unpacked.";
    if constexpr (std::is_same_v<Sink, LimitedFile>)
        if (sink.failed())
            return std::string("The PDF file's 3D data could not be unpacked: ") +
                std::strerror(sink.error()) + ".";
    return done ? std::string() : std::string("The PDF file's 3D data could not be unpacked.");
}
#endif

} // namespace

Result pdfStreams(const std::filesystem::path& path, std::vector<Stream3D>& out, bool withData,
                  bool firstOnly, int sinkFd)
{
    if (sinkFd >= 0)
        firstOnly = true;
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
                    // A length that does not end the data at its marker is mended from the file.
                    std::string raw;
                    std::int64_t given = -1;
                    if (!pdf.isEncrypted() &&
                        dataByEndMarker(path, data.getParsedOffset(), data.getDict().getKey("/Length"), raw,
                                        given))
                        data.replaceStreamData(raw, QPDFObjectHandle(), QPDFObjectHandle());
                    std::string why;
                    if (sinkFd >= 0) {
                        LimitedFile sink(sinkFd, limit);
                        why = unpack(data, sink, limit);
                    } else {
                        LimitedBytes sink(s.bytes, limit);
                        why = unpack(data, sink, limit);
                    }
                    if (!why.empty()) {
                        out.clear();
                        return {Status::ReadFailed, why};
                    }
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
    (void)sinkFd;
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
