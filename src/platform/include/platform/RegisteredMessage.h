// Message numbers given out by name for the whole process, the way window messages that two
// programs or several libraries agree on by name are numbered: the first registration of a
// name takes the next free number from kFirstRegisteredMessage up, every later registration of
// the same name (from any thread or library) answers that same number. Numbers are never given
// back while the process runs.
#pragma once

#include "platform/platform_export.h"

#include <cstdint>
#include <string_view>

namespace bvxsys {

constexpr std::uint32_t kFirstRegisteredMessage = 0xC000;
constexpr std::uint32_t kLastRegisteredMessage = 0xFFFF;

// The number of the message called `name` (compared exactly); 0 for an empty name, or for a new
// name once every number up to kLastRegisteredMessage is taken.
PLATFORM_API std::uint32_t registerMessage(std::string_view name);

} // namespace bvxsys
