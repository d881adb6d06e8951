#include "framework/PreferencesRegistry.h"

#include "platform/Registry.h"

namespace bvx {

IPreferencesRegistry::~IPreferencesRegistry() = default;

PreferencesRegistry::PreferencesRegistry(const wchar_t* baseKey) : m_base(baseKey ? baseKey : L"") {}

PreferencesRegistry::~PreferencesRegistry() = default;

bool PreferencesRegistry::read(const wchar_t* subPath, const wchar_t* name, std::uint32_t& value)
{
    const bvxsys::RegistryKey key = bvxsys::RegistryKey::open(m_base + (subPath ? subPath : L""), true);
    if (!key || !name)
        return false;
    const auto stored = key.readNumber(name);
    if (!stored)
        return false;
    value = *stored;
    return true;
}

void PreferencesRegistry::write(const wchar_t* subPath, const wchar_t* name, const std::uint32_t& value)
{
    bvxsys::RegistryKey key = bvxsys::RegistryKey::open(m_base + (subPath ? subPath : L""), true);
    if (key && name)
        key.writeNumber(name, value);
}

} // namespace bvx
