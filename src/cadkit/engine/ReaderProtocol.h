// What the viewer and its reader process (bin/bvx-kit-reader) say to each other over their
// socket pair: one datagram per message (a type, a small body and at most one descriptor),
// large data (models, tessellations, PDF streams) in a sealed memfd passed with the answer.
// No engine header here.
#pragma once

#include "cadkit/engine/Wire.h"

#include <chrono>
#include <functional>
#include <optional>

namespace bvxcad::engine::reader {

enum class Ask : std::uint32_t {
    Load = 1,
    Tessellate,
    Plane,
    Curve,
    Properties,
    Density,
    Compare,
    ExportPrc,
    PdfStreams,
    // Answers.
    Title = 100,
    Size,
    Steps,
    End,
    Done
};

// The reader's exit code when memory ran out.
constexpr int kOutOfMemoryExit = 3;
// The socket's descriptor number in the reader.
constexpr int kSocketFd = 3;

struct Message {
    Ask ask = Ask::Done;
    std::vector<std::uint8_t> body;
    int fd = -1; // owned by the receiver
};

// Sends one message (and the descriptor when fd >= 0); false when the peer is gone.
bool send(int socket, Ask ask, const wire::Buffer& body, int fd = -1);
// Waits up to `timeout` for a message: 1 one came, 0 nothing yet, -1 the peer is gone or spoke
// nonsense.
int receive(int socket, Message& out, std::chrono::milliseconds timeout);

void putOptions(wire::Buffer& b, const LoadOptions& o);
LoadOptions getOptions(wire::Cursor& c);
void putResult(wire::Buffer& b, const Result& r);
Result getResult(wire::Cursor& c);

// A sealed read-only shared-memory file holding `size` bytes written by `fill`; -1 on failure.
int makeShared(std::size_t size, const std::function<void(std::uint8_t*)>& fill);
// Maps a shared-memory file for reading; unmaps when destroyed.
class SharedView {
public:
    explicit SharedView(int fd);
    ~SharedView();
    SharedView(const SharedView&) = delete;
    SharedView& operator=(const SharedView&) = delete;
    const std::uint8_t* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    bool ok() const { return m_ok; }

private:
    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_ok = false;
};

} // namespace bvxcad::engine::reader
