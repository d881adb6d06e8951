// Where plug-in preferences are kept between runs (numbers below a settings key).
#pragma once
#include "framework/framework_export.h"

#include <cstdint>

namespace bvx {

/// Store of plug-in preferences as 32-bit numbers below a base key.
class FRAMEWORK_API IPreferencesRegistry {
public:
    virtual ~IPreferencesRegistry();
    /// Reads the number `name` of key base + `subPath` (the key is created when missing).
    /// False, and `value` unchanged, when the value is missing or not a 32-bit number.
    virtual bool read(const wchar_t* subPath, const wchar_t* name, std::uint32_t& value) = 0;
    /// Writes the number; a failure is silent.
    virtual void write(const wchar_t* subPath, const wchar_t* name, const std::uint32_t& value) = 0;
};

} // namespace bvx
