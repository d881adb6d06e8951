#pragma once
// Whether the display the toolkit runs on has a touch screen: the default GDK seat reports
// the touch capability. Tools meant only for touch machines ask this before they load.
#include "uikit/uikit_export.h"

namespace bvxui {

// False when the toolkit runs on no GDK display or the seat has no touch device.
UIKIT_API bool HasTouchScreen();

} // namespace bvxui
