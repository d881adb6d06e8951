#include "uikit/TouchScreen.h"

#include <dlfcn.h>

namespace bvxui {

namespace {

// GDK's seat calls, looked up in the running process: wx links GDK, we need no GDK header for
// three calls on opaque pointers.
using DefaultDisplayFn = void* (*)();
using DefaultSeatFn = void* (*)(void*);
using CapabilitiesFn = unsigned int (*)(void*);

constexpr unsigned int kSeatCapabilityTouch = 1u << 2;  // GDK_SEAT_CAPABILITY_TOUCH

} // namespace

bool HasTouchScreen()
{
    const auto display = reinterpret_cast<DefaultDisplayFn>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    const auto seat = reinterpret_cast<DefaultSeatFn>(dlsym(RTLD_DEFAULT, "gdk_display_get_default_seat"));
    const auto capabilities = reinterpret_cast<CapabilitiesFn>(dlsym(RTLD_DEFAULT, "gdk_seat_get_capabilities"));
    if (!display || !seat || !capabilities)
        return false;
    void* d = display();
    void* s = d ? seat(d) : nullptr;
    return s && (capabilities(s) & kSeatCapabilityTouch) != 0;
}

} // namespace bvxui
