// Whether the machine has a network to reach the online services: a network interface other
// than loopback that is up and running with an address. Asked through a probe that tests
// replace.
#pragma once

#include "webclient/webclient_export.h"

#include "framework/WebTransfer.h"

#include <functional>

namespace bvxweb {

// True when getifaddrs lists an interface that is up and running, not loopback, with an IPv4 or
// IPv6 address.
WEBCLIENT_API bool hasNetworkInterface();

// Puts a probe in place of hasNetworkInterface (null: back to it).
WEBCLIENT_API void setConnectionProbe(std::function<bool()> probe);

// bvx::NoConnection when the probe finds no network, else bvx::Success.
WEBCLIENT_API bvx::ErrorCode isInternetConnected();

} // namespace bvxweb
