// Opaque handles of the window-system objects that cross the render interfaces. Only the
// layer that makes them (the view and its render contexts) knows what stands behind them;
// everyone else passes them on unchanged. A null handle means "none".
#pragma once

namespace bvxgl {

struct DeviceContextObject;  // drawing surface of a window or of an off-screen buffer
struct GLContextObject;      // OpenGL context
struct CursorObject;         // mouse cursor shape

typedef DeviceContextObject* DCHandle;
typedef GLContextObject* GLRCHandle;
typedef CursorObject* CursorHandle;

} // namespace bvxgl
