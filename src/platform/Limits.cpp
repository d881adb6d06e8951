#include "platform/Limits.h"

#include "platform/Registry.h"

namespace bvxsys {

const wchar_t* const kLimitsKey = L"Software\\Brimvex\\brimvex\\Limits";

std::uint64_t limitSetting(const wchar_t* name, std::uint64_t fallback)
{
    const RegistryKey key = RegistryKey::open(kLimitsKey, false);
    const std::optional<std::uint32_t> value = key ? key.readNumber(name) : std::nullopt;
    return value && *value ? *value : fallback;
}

std::uint64_t limitSettingBytes(const wchar_t* nameMB, std::uint64_t fallbackMB)
{
    return limitSetting(nameMB, fallbackMB) << 20;
}

std::uint64_t modelPartLimit()
{
    return limitSetting(L"ModelMaxParts", 1000000);
}

std::string tooManyPartsMessage(std::uint64_t limit)
{
    return "The model has more than " + std::to_string(limit) + " parts";
}

} // namespace bvxsys
