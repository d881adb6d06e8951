#pragma once
// The framework's writers replace files through the platform's SafeReplace.
#include "platform/SafeReplace.h"

namespace bvx {
using bvxsys::SafeReplace;
} // namespace bvx
