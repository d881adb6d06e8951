// Direct reads and writes of the numbers of one settings key.
#pragma once
#include "framework/framework_export.h"

#include <cstdint>
#include <memory>

namespace bvxsys {
class RegistryKey;
}

namespace bvx {

/// Direct access to the 32-bit numbers of one per-user registry key, opened (created
/// when missing) at construction.
class FRAMEWORK_API RegistryManager {
public:
    explicit RegistryManager(const wchar_t* subKey);
    virtual ~RegistryManager();
    RegistryManager(const RegistryManager&) = delete;
    RegistryManager& operator=(const RegistryManager&) = delete;

    bool isOpen() const { return m_open; }
    /// False when the key is not open or the value is missing or not a 32-bit number.
    bool read(const wchar_t* name, std::uint32_t& value);
    /// Sets the number when the key is open; otherwise does nothing.
    void write(const wchar_t* name, const std::uint32_t& value);

private:
    std::unique_ptr<bvxsys::RegistryKey> m_key;
    bool m_open = false;
};

} // namespace bvx
