#include "app/window/TouchSource.h"

#include <dlfcn.h>

namespace bvxview {

namespace {

// GDK's event and device calls, looked up in the running process: the toolkit links GDK, the
// program does not, and no GDK header is needed for four calls on opaque pointers.
using CurrentEventFn = void* (*)();
using FreeEventFn = void (*)(void*);
using EmulatedFn = int (*)(const void*);
using SourceDeviceFn = void* (*)(const void*);
using DeviceSourceFn = int (*)(void*);

constexpr int kSourceTouchscreen = 5; // GdkInputSource

struct Gdk
{
    CurrentEventFn currentEvent = reinterpret_cast<CurrentEventFn>(dlsym(RTLD_DEFAULT, "gtk_get_current_event"));
    FreeEventFn freeEvent = reinterpret_cast<FreeEventFn>(dlsym(RTLD_DEFAULT, "gdk_event_free"));
    EmulatedFn emulated = reinterpret_cast<EmulatedFn>(dlsym(RTLD_DEFAULT, "gdk_event_get_pointer_emulated"));
    SourceDeviceFn sourceDevice =
        reinterpret_cast<SourceDeviceFn>(dlsym(RTLD_DEFAULT, "gdk_event_get_source_device"));
    DeviceSourceFn deviceSource = reinterpret_cast<DeviceSourceFn>(dlsym(RTLD_DEFAULT, "gdk_device_get_source"));
};

enum class Source { None, Touch, Other };

Source currentSource()
{
    static const Gdk gdk;
    if (!gdk.currentEvent || !gdk.freeEvent)
        return Source::None;
    void* event = gdk.currentEvent();
    if (!event)
        return Source::None;
    bool touch = gdk.emulated && gdk.emulated(event) != 0;
    if (!touch && gdk.sourceDevice && gdk.deviceSource)
        if (void* device = gdk.sourceDevice(event))
            touch = gdk.deviceSource(device) == kSourceTouchscreen;
    gdk.freeEvent(event);
    return touch ? Source::Touch : Source::Other;
}

} // namespace

bool currentEventFromTouch() { return currentSource() == Source::Touch; }

bool currentEventFromMouse() { return currentSource() == Source::Other; }

} // namespace bvxview
