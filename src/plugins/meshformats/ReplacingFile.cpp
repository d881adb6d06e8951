#include "plugins/meshformats/ReplacingFile.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace bvxmesh {

ReplacingFile::ReplacingFile(const std::string& target) : m_target(target), m_replace(target)
{
    if (!m_replace.isOpen())
        return;
    const int fd = ::dup(m_replace.fd());
    m_file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!m_file) {
        m_error = errno;
        if (fd >= 0)
            ::close(fd);
        m_replace.discard();
    }
}

ReplacingFile::~ReplacingFile()
{
    discard();
}

bool ReplacingFile::write(const void* data, std::size_t size)
{
    if (!m_file) {
        m_failed = true;
        return false;
    }
    if (size && std::fwrite(data, 1, size, m_file) != size && !m_failed) {
        m_failed = true;
        m_error = errno;
    }
    // The disk starts on what the stream has passed on while the rest is made.
    m_written += size;
    if (!m_failed)
        m_replace.startWriteback(m_written - std::min<std::uint64_t>(m_written, BUFSIZ));
    return !m_failed;
}

bool ReplacingFile::closeStream()
{
    if (!m_file)
        return false;
    bool ok = !m_failed;
    if (std::fflush(m_file) != 0 || std::ferror(m_file)) {
        if (ok)
            m_error = errno;
        ok = false;
    }
    if (std::fclose(m_file) != 0 && ok) {
        m_error = errno;
        ok = false;
    }
    m_file = nullptr;
    return ok;
}

bool ReplacingFile::complete()
{
    if (!m_file)
        return false;
    if (!closeStream() || !m_replace.complete()) {
        m_failed = true;
        m_replace.discard();
        return false;
    }
    return true;
}

bool ReplacingFile::place()
{
    if (m_failed || !m_replace.place()) {
        m_failed = true;
        m_replace.discard();
        return false;
    }
    return true;
}

bool ReplacingFile::commit()
{
    return complete() && place();
}

void ReplacingFile::discard()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_replace.discard();
}

} // namespace bvxmesh
