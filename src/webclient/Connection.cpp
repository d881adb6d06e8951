#include "webclient/Connection.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <mutex>

namespace bvxweb {

namespace {
std::mutex g_probeMutex;
std::function<bool()> g_probe;
} // namespace

bool hasNetworkInterface()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    bool found = false;
    for (const ifaddrs* a = list; a && !found; a = a->ifa_next) {
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK))
            continue;
        const bool up = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
        const int family = a->ifa_addr->sa_family;
        found = up && (family == AF_INET || family == AF_INET6);
    }
    ::freeifaddrs(list);
    return found;
}

void setConnectionProbe(std::function<bool()> probe)
{
    std::lock_guard<std::mutex> lock(g_probeMutex);
    g_probe = std::move(probe);
}

bvx::ErrorCode isInternetConnected()
{
    std::function<bool()> probe;
    {
        std::lock_guard<std::mutex> lock(g_probeMutex);
        probe = g_probe;
    }
    const bool connected = probe ? probe() : hasNetworkInterface();
    return connected ? bvx::Success : bvx::NoConnection;
}

} // namespace bvxweb
