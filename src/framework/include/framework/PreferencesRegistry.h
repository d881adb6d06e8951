// Plug-in preferences stored as numbers in the per-user settings store.
#pragma once
#include "framework/IPreferencesRegistry.h"
#include "framework/framework_export.h"

#include <string>

namespace bvx {

/// The per-user registry store below a base key such as
/// "Software\Brimvex\brimvex\Settings\" (base and sub-path are joined as they are).
class FRAMEWORK_API PreferencesRegistry : public IPreferencesRegistry {
public:
    explicit PreferencesRegistry(const wchar_t* baseKey);
    ~PreferencesRegistry() override;

    bool read(const wchar_t* subPath, const wchar_t* name, std::uint32_t& value) override;
    void write(const wchar_t* subPath, const wchar_t* name, const std::uint32_t& value) override;

private:
    std::wstring m_base;
};

} // namespace bvx
