#pragma once
// Settings of the fuzz targets' own: a part limit lower than the viewer's, so that an input
// that reaches it stays quick, in a settings store of the work folder's (never the user's).
#include "FuzzWorkFolder.h"

#include "platform/Limits.h"
#include "platform/Registry.h"

#include <cstdint>
#include <cstdlib>

namespace fuzzsupport {

constexpr std::uint32_t kFuzzPartLimit = 20000;

inline void useFuzzLimits()
{
    static const bool done = [] {
        setenv("BRIMVEX_CONFIG_HOME", keptFolder().c_str(), 1);
        return bvxsys::RegistryKey::open(bvxsys::kLimitsKey).writeNumber(L"ModelMaxParts", kFuzzPartLimit);
    }();
    if (!done)
        std::abort();
}

} // namespace fuzzsupport
