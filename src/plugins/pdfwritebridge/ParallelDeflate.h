// A zlib stream (RFC 1950) made on several threads: the bytes are cut into blocks, each block is
// raw-deflated on its own (a fresh dictionary) and ended with a sync flush, the last one
// finished, and the blocks are joined in order between the zlib header and the Adler-32 of the
// whole input (combined from the blocks' sums). Any inflater reads it as one stream. Only a
// few blocks are in flight at a time, so memory stays at a few blocks whatever the input size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace bvxpdf3d {

class ParallelDeflate {
public:
    // Takes the compressed bytes in order; false stops the compression (write and finish then
    // answer false).
    using Output = std::function<bool(const std::uint8_t* data, std::size_t size)>;

    static constexpr std::size_t kDefaultBlock = 128 * 1024;

    // threads 0: the machine's cores, at most 8. level: zlib's 1 (fastest) to 9.
    explicit ParallelDeflate(Output output, int level = 6, std::size_t blockSize = kDefaultBlock,
                             unsigned threads = 0);
    ~ParallelDeflate();
    ParallelDeflate(const ParallelDeflate&) = delete;
    ParallelDeflate& operator=(const ParallelDeflate&) = delete;

    // False once the output refused bytes or a block could not be compressed.
    bool write(const void* data, std::size_t size);
    // Compresses what is left, writes the checksum; call once.
    bool finish();

    std::uint64_t bytesIn() const;
    std::uint64_t bytesOut() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// The whole input at once (for tests and small streams).
std::vector<std::uint8_t> deflateParallel(const void* data, std::size_t size, int level = 6,
                                          std::size_t blockSize = ParallelDeflate::kDefaultBlock,
                                          unsigned threads = 0);

} // namespace bvxpdf3d
