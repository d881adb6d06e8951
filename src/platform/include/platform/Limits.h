// Limits that guard against hostile or runaway input (archive sizes, captured output, reply
// sizes), each a number value below the settings key "Software\Brimvex\brimvex\Limits" so that
// a user or administrator can widen them; a missing or zero value means the built-in default.
#pragma once

#include "platform/platform_export.h"

#include <cstdint>
#include <string>

namespace bvxsys {

// The settings key the limits are read from.
PLATFORM_API extern const wchar_t* const kLimitsKey;

// The limit called name, or fallback when it is not set. Values in megabytes (names ending in
// "MB") are answered as stored.
PLATFORM_API std::uint64_t limitSetting(const wchar_t* name, std::uint64_t fallback);

// A limit in megabytes, answered in bytes.
PLATFORM_API std::uint64_t limitSettingBytes(const wchar_t* nameMB, std::uint64_t fallbackMB);

// The most nodes a model may have, counting a shared part or sub-assembly once at every place
// that uses it: setting "ModelMaxParts" (default 1,000,000, more than a real assembly reaches;
// a few shared sub-assemblies nested in each other would make more than memory holds).
PLATFORM_API std::uint64_t modelPartLimit();

// What a model past that limit is refused with: "The model has more than N parts".
PLATFORM_API std::string tooManyPartsMessage(std::uint64_t limit);

} // namespace bvxsys
