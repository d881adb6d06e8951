#include "framework/WinOSInfo.h"

#include <cstdio>
#include <sys/utsname.h>

namespace bvx {

WinOSInfo::WinOSInfo()
{
    struct utsname u {};
    if (::uname(&u) == 0)
        std::sscanf(u.release, "%u.%u", &m_major, &m_minor);
}

} // namespace bvx
