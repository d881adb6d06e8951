// The 3D stream's way into the PDF: the library's stream object gets its bytes already
// compressed (a zlib stream made on several threads, see ParallelDeflate) from a producer that
// runs while the document is written, so the stream is never held whole, plain or compressed.
// The library writes a Filter entry only for streams it compresses itself, so the object's
// dictionary names /FlateDecode through its own write hook; the library counts the /Length of
// what it copies. The document itself goes straight into a file beside the target.
#pragma once

#include "StreamScene.h"

#include <hpdf.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace bvxpdf3d {

class DeflatedStream {
public:
    // Makes the plain bytes of the stream into the sink; false when it failed.
    using Producer = std::function<bool(StreamSink& sink)>;

    DeflatedStream(Producer producer, int level);
    ~DeflatedStream();
    DeflatedStream(const DeflatedStream&) = delete;
    DeflatedStream& operator=(const DeflatedStream&) = delete;

    // Gives the stream dictionary (made by the document's library) these bytes: its own data
    // is dropped. The object must outlive every save of the document.
    bool attach(HPDF_Dict dict);
    // True when the last save took the whole stream and the producer ended well (a save that
    // stopped early or skipped the stream leaves it false).
    bool complete() const;
    std::uint64_t plainSize() const;
    std::uint64_t compressedSize() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// Writes the document into a new file beside the target and renames it onto the target when
// whole and when whole() (asked before the rename) agrees; false (the target untouched) when the
// library or the file system failed, with the errno value of a file system failure in error (0
// otherwise).
bool saveToFile(HPDF_Doc pdf, const std::wstring& target, const std::function<bool()>& whole, int& error);

} // namespace bvxpdf3d
