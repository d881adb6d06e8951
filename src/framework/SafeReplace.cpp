#include "framework/SafeReplace.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace bvx {

SafeReplace::SafeReplace(const std::string& target) : m_target(target)
{
    std::string temp = target + ".bvx_tmpXXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return;
    ::fchmod(fd, 0644);
    m_fd = fd;
    m_temp = temp;
}

SafeReplace::~SafeReplace()
{
    if (!m_done)
        discard();
}

bool SafeReplace::commit()
{
    if (m_fd < 0 || m_done)
        return false;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    if (!closed || std::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        discard();
        return false;
    }
    m_done = true;
    return true;
}

void SafeReplace::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temp.empty())
        ::unlink(m_temp.c_str());
    m_done = true;
}

} // namespace bvx
