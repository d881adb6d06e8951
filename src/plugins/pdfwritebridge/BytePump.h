// Bytes made on a thread of their own and read in order on another: the producer runs when
// the first read comes and waits whenever more than a set number of bytes are waiting to be
// read, so that a reader that takes the bytes as they come holds only that many.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace bvxpdf3d {

class BytePump {
public:
    // Hands bytes on; false when the reader is gone (the producer then stops).
    using Put = std::function<bool(const std::uint8_t* data, std::size_t size)>;
    // Makes every byte through put; false when it failed.
    using Producer = std::function<bool(const Put& put)>;

    BytePump(Producer producer, std::size_t limit);
    // Stops the producer (its next put answers false) and waits for its thread.
    ~BytePump();
    BytePump(const BytePump&) = delete;
    BytePump& operator=(const BytePump&) = delete;

    // Up to size bytes into to, waiting for the producer; fewer only at the end (or when it
    // failed).
    std::size_t read(std::uint8_t* to, std::size_t size);
    // After a short read: true when the producer ended well and every byte was read.
    bool complete() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace bvxpdf3d
