#include "framework/RegistryManager.h"

#include "platform/Registry.h"

namespace bvx {

RegistryManager::RegistryManager(const wchar_t* subKey)
    : m_key(std::make_unique<bvxsys::RegistryKey>(bvxsys::RegistryKey::open(subKey ? subKey : L"", true)))
{
    m_open = m_key->isValid();
}

RegistryManager::~RegistryManager() = default;

bool RegistryManager::read(const wchar_t* name, std::uint32_t& value)
{
    if (!m_open || !name)
        return false;
    const auto stored = m_key->readNumber(name);
    if (!stored)
        return false;
    value = *stored;
    return true;
}

void RegistryManager::write(const wchar_t* name, const std::uint32_t& value)
{
    if (m_open && name)
        m_key->writeNumber(name, value);
}

} // namespace bvx
