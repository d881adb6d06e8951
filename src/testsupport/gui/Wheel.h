// The mouse wheel turned as a user turns it, through the X server's test extension (the
// toolkit's input simulator has no wheel): buttons 4 (pushed away from the user) and 5.
#pragma once

#include "testsupport/WxTest.h"

#include <dlfcn.h>

namespace bvxtest {

// clicks steps of the wheel where the pointer is, away from the user or towards; false when
// the test extension is not there.
inline bool turnWheel(bool away, int clicks)
{
    using FakeButton = int (*)(void*, unsigned int, int, unsigned long);
    using Flush = int (*)(void*);
    using XDisplay = void* (*)();
    static void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    if (!xtst)
        return false;
    const auto fake = reinterpret_cast<FakeButton>(dlsym(xtst, "XTestFakeButtonEvent"));
    const auto flush = reinterpret_cast<Flush>(dlsym(RTLD_DEFAULT, "XFlush"));
    const auto display = reinterpret_cast<XDisplay>(dlsym(RTLD_DEFAULT, "gdk_x11_get_default_xdisplay"));
    void* d = display ? display() : nullptr;
    if (!fake || !flush || !d)
        return false;
    for (int i = 0; i < clicks; ++i) {
        fake(d, away ? 4u : 5u, 1, 0);
        fake(d, away ? 4u : 5u, 0, 0);
        flush(d);
        pumpToolkitFor(60);
    }
    return true;
}

} // namespace bvxtest
