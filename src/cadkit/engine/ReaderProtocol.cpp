/*
 * Moves small messages over a local socket and larger data through sealed shared memory. A message
 * is a 4-byte request code followed by a body, with room for one file descriptor alongside; the
 * put and get functions write and read such bodies field by field. Bulk data goes into a memory
 * file made by makeShared, whose descriptor can travel with send, and SharedView maps such a
 * descriptor read-only at the other end. Both ends must agree on field order, since the functions
 * here write no tags or version.
 */
#include "cadkit/engine/ReaderProtocol.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bvxcad::engine::reader {

namespace {
// Counts the 4-byte code too, so the largest body is 65532 bytes. receive allocates exactly this
// much, so whatever send accepts fits.
constexpr std::size_t kMaxBody = 64 * 1024;
}

// A negative fd sends no descriptor. The caller's fd stays open here, because the kernel gives the
// receiver its own duplicate.
bool send(int socket, Ask ask, const wire::Buffer& body, int fd)
{
    if (body.bytes.size() + 4 > kMaxBody)
        return false;
    std::vector<std::uint8_t> data(4 + body.bytes.size());
    const std::uint32_t a = static_cast<std::uint32_t>(ask);
    std::memcpy(data.data(), &a, 4);
    if (!body.bytes.empty())
        std::memcpy(data.data() + 4, body.bytes.data(), body.bytes.size());
    iovec iov{data.data(), data.size()};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (fd >= 0) {
        msg.msg_control = control;
        msg.msg_controllen = sizeof(control);
        cmsghdr* c = CMSG_FIRSTHDR(&msg);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(c), &fd, sizeof(int));
    }
    for (;;) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error, and so a false return, instead of
        // a SIGPIPE that could end the process.
        const ssize_t n = ::sendmsg(socket, &msg, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        return n == static_cast<ssize_t>(data.size());
    }
}

int receive(int socket, Message& out, std::chrono::milliseconds timeout)
{
    out = {};
    pollfd p{socket, POLLIN, 0};
    int ready;
    do
        ready = ::poll(&p, 1, static_cast<int>(timeout.count()));
    while (ready < 0 && errno == EINTR);
    if (ready == 0)
        return 0;
    if (ready < 0)
        return -1;
    std::vector<std::uint8_t> data(kMaxBody);
    iovec iov{data.data(), data.size()};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msg.msg_control = control;
    msg.msg_controllen = sizeof(control);
    ssize_t n;
    do
        n = ::recvmsg(socket, &msg, MSG_CMSG_CLOEXEC);
    while (n < 0 && errno == EINTR);
    // Collected before the length check, so that a descriptor arriving with a rejected message can
    // still be closed.
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c))
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS && c->cmsg_len == CMSG_LEN(sizeof(int)))
            std::memcpy(&out.fd, CMSG_DATA(c), sizeof(int));
    // Zero bytes, as when the peer has closed, also lands here, as do messages cut short in data
    // or control.
    if (n < 4 || (msg.msg_flags & (MSG_TRUNC | MSG_CTRUNC))) {
        if (out.fd >= 0)
            ::close(out.fd);
        out.fd = -1;
        return -1;
    }
    std::uint32_t a = 0;
    std::memcpy(&a, data.data(), 4);
    out.ask = static_cast<Ask>(a);
    out.body.assign(data.begin() + 4, data.begin() + n);
    return 1;
}

// Order and widths must match getOptions exactly; a new field has to be added at the same place in
// both.
void putOptions(wire::Buffer& b, const LoadOptions& o)
{
    b.put<std::int32_t>(o.quality);
    for (bool f : {o.pmi, o.views, o.attributes, o.hidden})
        b.put<std::uint8_t>(f);
    b.put(o.substituteFont);
    b.put<std::uint64_t>(o.fontFolders.size());
    for (const auto& f : o.fontFolders)
        b.put(f.string());
    b.put<std::uint32_t>(o.threads);
}

LoadOptions getOptions(wire::Cursor& c)
{
    LoadOptions o;
    o.quality = c.get<std::int32_t>();
    for (bool* f : {&o.pmi, &o.views, &o.attributes, &o.hidden})
        *f = c.get<std::uint8_t>() != 0;
    o.substituteFont = c.text();
    const std::uint64_t n = c.get<std::uint64_t>();
    // The count comes from the message itself, so c.ok() is tested each round as well.
    for (std::uint64_t i = 0; i < n && c.ok(); ++i)
        o.fontFolders.push_back(c.text());
    o.threads = c.get<std::uint32_t>();
    return o;
}

void putResult(wire::Buffer& b, const Result& r)
{
    b.put<std::int32_t>(static_cast<std::int32_t>(r.status));
    // A 5000-byte message is sent as its first 4096 bytes.
    b.put(r.message.size() > 4096 ? r.message.substr(0, 4096) : r.message);
}

Result getResult(wire::Cursor& c)
{
    Result r;
    const std::int32_t s = c.get<std::int32_t>();
    // A number outside 0 to BadInput, such as -1, becomes ReadFailed, so no unknown value is cast
    // to Status. A status added after BadInput needs this bound moved.
    r.status = s >= 0 && s <= static_cast<std::int32_t>(Status::BadInput) ? static_cast<Status>(s)
                                                                          : Status::ReadFailed;
    r.message = c.text();
    return r;
}

// Returns a descriptor the caller owns, or -1. For size 0, fill isn't called and the file stays
// empty.
int makeShared(std::size_t size, const std::function<void(std::uint8_t*)>& fill)
{
    const int fd = ::memfd_create("bvx-kit-data", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return -1;
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
        ::close(fd);
        return -1;
    }
    if (size) {
        // Populated up front: one pass of the kernel instead of a fault per page.
        void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, 0);
        if (p == MAP_FAILED) {
            ::close(fd);
            return -1;
        }
        // Unmapping has to come before sealing: the kernel refuses F_SEAL_WRITE while a writable
        // shared mapping exists.
        fill(static_cast<std::uint8_t*>(p));
        ::munmap(p, size);
    }
    // The receiver maps what it gets; it must not change under it.
    ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
    return fd;
}

// Doesn't close fd; the mapping stays valid even after the caller closes it.
SharedView::SharedView(int fd)
{
    struct stat st { };
    if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size < 0)
        return;
    // Only a sealed file: one the sender could still shrink would fault the reader.
    const int seals = ::fcntl(fd, F_GET_SEALS);
    if (seals < 0 || !(seals & F_SEAL_SHRINK))
        return;
    m_size = static_cast<std::size_t>(st.st_size);
    // mmap rejects a zero length, so an empty file is accepted with no mapping and m_ok still set.
    if (m_size) {
        void* p = ::mmap(nullptr, m_size, PROT_READ, MAP_SHARED | MAP_POPULATE, fd, 0);
        if (p == MAP_FAILED) {
            m_size = 0;
            return;
        }
        m_data = static_cast<const std::uint8_t*>(p);
    }
    m_ok = true;
}

SharedView::~SharedView()
{
    if (m_data)
        ::munmap(const_cast<std::uint8_t*>(m_data), m_size);
}

} // namespace bvxcad::engine::reader
