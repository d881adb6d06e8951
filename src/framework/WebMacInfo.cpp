#include "framework/WebMacInfo.h"

#include <cstdio>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if_arp.h>
#include <sys/socket.h>

namespace bvx {

MacInfo::MacInfo()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return;
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_PACKET)
            continue;
        const auto* ll = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
        if (ll->sll_hatype != ARPHRD_ETHER || ll->sll_halen < 6)
            continue;
        wchar_t text[18];
        std::swprintf(text, 18, L"%02X-%02X-%02X-%02X-%02X-%02X", ll->sll_addr[0], ll->sll_addr[1],
                      ll->sll_addr[2], ll->sll_addr[3], ll->sll_addr[4], ll->sll_addr[5]);
        m_ids.emplace_back(text);
    }
    ::freeifaddrs(list);
}

const wchar_t* MacInfo::getMacId(int index) const
{
    if (index < 0 || index >= numMacIDs())
        return nullptr;
    return m_ids[static_cast<std::size_t>(index)].c_str();
}

} // namespace bvx
