// What the program gives the renderer: the OpenGL surface of a view window and the view's
// services (redraw, timers, cursor). The program implements both over its window toolkit;
// the renderer never sees the toolkit, and tests put fakes in their place.
#pragma once

#include "renderer/renderer_export.h"
#include "rendermodel/Handles.h"

namespace bvxgl {

// The GL canvas of a view window. It owns the native window and makes the OpenGL contexts
// for it: RGBA, 24-bit depth, 8-bit stencil, double-buffered, 4 samples when the driver has
// them (without, when it has not), compatibility profile.
class RENDERER_API IGLSurface
{
public:
    IGLSurface();
    IGLSurface(const IGLSurface&);
    IGLSurface& operator=(const IGLSurface&);
    virtual ~IGLSurface();

    // A new GL context for this window that shares display lists, buffers and textures with
    // shareWith (when not null). Null when no context can be made.
    virtual GLRCHandle createContext(GLRCHandle shareWith) = 0;
    // Makes context current on this window for the calling thread, with the window's own
    // framebuffer bound for drawing and reading (an off-screen buffer drawn on the same
    // context before may still be bound: bind framebuffer 0 again). Null releases the current
    // context. False when the window system refused.
    virtual bool makeCurrent(GLRCHandle context) = 0;
    // Shows the back buffer.
    virtual void swapBuffers() = 0;
    // Deletes a context made by createContext (not current any more afterwards).
    virtual void deleteContext(GLRCHandle context) = 0;
    // The drawing surface of the window (what a window context reports as its DC).
    virtual DCHandle surface() const = 0;
};

// Services of the view a renderer draws in.
class RENDERER_API IViewHost
{
public:
    IViewHost();
    IViewHost(const IViewHost&);
    IViewHost& operator=(const IViewHost&);
    virtual ~IViewHost();

    // Asks for a repaint of the view (the paint handler then draws the canvas).
    virtual void requestRedraw() = 0;
    // Starts (or restarts) timer id, which calls the view's timer handler every
    // intervalMs milliseconds until it is stopped.
    virtual void startTimer(unsigned int id, unsigned int intervalMs) = 0;
    virtual void stopTimer(unsigned int id) = 0;
    // Shows the cursor over the view; null restores the view's standard cursor.
    virtual void setCursor(CursorHandle cursor) = 0;
};

} // namespace bvxgl
