/*
 * Feeds a PDF stream object with compressed bytes while the library writes the document, and saves
 * that document through a replacing file. attach() puts a callback reader in place of the
 * dictionary's own stream; the library's reads then pull from a BytePump, whose thread runs the
 * producer through ParallelDeflate. Each pass over the stream makes the bytes anew, so the
 * counters and the end flag describe the latest pass. saveToFile() drives such a pass and commits
 * the file last.
 */
#include "DeflatedStream.h"

#include "BytePump.h"
#include "ParallelDeflate.h"

#include "platform/TextCodec.h"
#include "plugins/meshformats/ReplacingFile.h"

#include <atomic>
#include <cerrno>

namespace bvxpdf3d {

namespace {

// Compressed bytes waiting between the compressing threads and the file writer.
constexpr std::size_t kPumpLimit = 1024 * 1024;

class DeflateSink : public StreamSink {
public:
    explicit DeflateSink(ParallelDeflate& deflate) : m_deflate(deflate) {}
    bool put(const void* data, std::size_t size) override { return m_deflate.write(data, size); }

private:
    ParallelDeflate& m_deflate;
};

} // namespace

struct DeflatedStream::Impl {
    Producer producer;
    int level;
    std::unique_ptr<BytePump> pump;
    std::uint64_t read = 0;      // compressed bytes read by the library in this pass
    std::atomic<std::uint64_t> plain{0}; // set by the producer's thread
    bool ended = false;          // the library read up to the end in this pass

    void start()
    {
        // Destroying the old pump joins its thread, which writes plain; resetting the counters
        // before that could let the old pass overwrite them.
        pump.reset();
        read = 0;
        plain = 0;
        ended = false;
        pump = std::make_unique<BytePump>(
            [this](const BytePump::Put& put) {
                ParallelDeflate deflate(put, level);
                DeflateSink sink(deflate);
                // finish() runs just for a producer that succeeded, and its failure fails the pass
                // as well.
                const bool ok = producer(sink) && deflate.finish();
                plain = deflate.bytesIn();
                return ok;
            },
            kPumpLimit);
    }

    static Impl* of(HPDF_Stream stream) { return static_cast<Impl*>(stream->attr); }

    static HPDF_STATUS readBytes(HPDF_Stream stream, HPDF_BYTE* to, HPDF_UINT* size)
    {
        Impl* self = of(stream);
        if (!self->pump)
            self->start();
        const std::size_t wanted = *size;
        const std::size_t got = self->pump->read(to, wanted);
        self->read += got;
        *size = static_cast<HPDF_UINT>(got);
        // With 10000 compressed bytes and reads of 4096, two reads are full and the third gets
        // 1808 and reports the end. If the size is an exact multiple, a last read of 0 bytes does
        // so.
        if (got == wanted)
            return HPDF_OK;
        // A short read after a failed producer is an error; reported as the end, it would let a
        // cut stream pass for a whole one.
        if (!self->pump->complete())
            return HPDF_SetError(stream->error, HPDF_INVALID_STREAM, 0);
        self->ended = true;
        return HPDF_STREAM_EOF;
    }

    // Only a rewind to the start is asked for (before the bytes are copied): a new pass.
    static HPDF_STATUS seek(HPDF_Stream stream, HPDF_INT pos, HPDF_WhenceMode mode)
    {
        if (pos != 0 || mode != HPDF_SEEK_SET)
            return HPDF_SetError(stream->error, HPDF_INVALID_OPERATION, 0);
        Impl* self = of(stream);
        // A rewind before the first byte keeps the running pump; after that, a second save needs
        // the bytes from the beginning.
        if (self->pump && self->read > 0)
            self->start();
        return HPDF_OK;
    }

    static HPDF_INT32 tell(HPDF_Stream stream) { return static_cast<HPDF_INT32>(of(stream)->read); }

    // The size is not known before the bytes are made; the library only asks whether there
    // are any.
    static HPDF_UINT32 size(HPDF_Stream) { return 1; }

    static HPDF_STATUS writeFilter(HPDF_Dict, HPDF_Stream stream)
    {
        return HPDF_Stream_WriteStr(stream, "/Filter /FlateDecode\012");
    }
};

DeflatedStream::DeflatedStream(Producer producer, int level) : m(std::make_unique<Impl>())
{
    m->producer = std::move(producer);
    m->level = level;
}

DeflatedStream::~DeflatedStream() = default;

bool DeflatedStream::attach(HPDF_Dict dict)
{
    // A dictionary that already has a write hook is refused, as the hook would be replaced below.
    if (!dict || !dict->stream || dict->write_fn)
        return false;
    // Made before the old stream is freed, so a failure here leaves the dictionary as it was. The
    // reader keeps a plain pointer to the Impl.
    HPDF_Stream reader = HPDF_CallbackReader_New(dict->mmgr, &Impl::readBytes, &Impl::seek, &Impl::tell,
                                                 &Impl::size, m.get());
    if (!reader)
        return false;
    HPDF_Stream_Free(dict->stream);
    dict->stream = reader;
    // Copied as they are: the bytes are compressed already.
    dict->filter = HPDF_STREAM_FILTER_NONE;
    dict->write_fn = &Impl::writeFilter;
    return true;
}

bool DeflatedStream::complete() const
{
    return m->ended && m->pump && m->pump->complete();
}

std::uint64_t DeflatedStream::plainSize() const
{
    return m->plain;
}

std::uint64_t DeflatedStream::compressedSize() const
{
    return m->read;
}

namespace {

HPDF_STATUS writeToFile(HPDF_Stream stream, const HPDF_BYTE* data, HPDF_UINT size)
{
    auto* file = static_cast<bvxmesh::ReplacingFile*>(stream->attr);
    if (file->write(data, size))
        return HPDF_OK;
    return HPDF_SetError(stream->error, HPDF_FILE_IO_ERROR, static_cast<HPDF_STATUS>(file->error()));
}

} // namespace

bool saveToFile(HPDF_Doc pdf, const std::wstring& target, const std::function<bool()>& whole, int& error)
{
    error = 0;
    bvxmesh::ReplacingFile file(bvxsys::toUtf8(target));
    if (!file.isOpen()) {
        // EIO stands in when the file gives no reason, so the caller still sees a file system
        // failure.
        error = file.error() ? file.error() : EIO;
        return false;
    }
    if (pdf->stream) {
        HPDF_Stream_Free(pdf->stream);
        pdf->stream = nullptr;
    }
    pdf->stream = HPDF_CallbackWriter_New(pdf->mmgr, &writeToFile, &file);
    const bool saved = pdf->stream && HPDF_SaveToStream(pdf) == HPDF_OK;
    // The writer points at the local file and must not stay in the document after this function
    // returns.
    if (pdf->stream) {
        HPDF_Stream_Free(pdf->stream);
        pdf->stream = nullptr;
    }
    // The order counts: whole() can answer for the stream only after the library has read it, and
    // commit() is reached only when all else agreed.
    if (saved && !file.failed() && (!whole || whole()) && file.commit())
        return true;
    error = file.error();
    file.discard();
    return false;
}

} // namespace bvxpdf3d
