#include "app/window/ViewGLChoice.h"

#include <wx/utils.h>

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdio>

namespace bvxview {

namespace {

// What the handler below saw: the first error since the trap was set.
std::string g_firstError;

int recordError(Display* display, XErrorEvent* event)
{
    if (g_firstError.empty()) {
        char text[256] = {};
        XGetErrorText(display, event->error_code, text, sizeof text);
        g_firstError = std::string(text) + " (request " + std::to_string(event->request_code) + "." +
            std::to_string(event->minor_code) + ")";
    }
    return 0;
}

ViewGLChoice probe()
{
    Display* display = wxGetX11Display();
    if (!display)
        return {-1, "the window is not on an X11 display (the view draws through GLX)"};
    int errorBase = 0;
    int eventBase = 0;
    if (!glXQueryExtension(display, &errorBase, &eventBase))
        return {-1, "the X server offers no GLX extension"};
    int major = 0;
    int minor = 0;
    if (!glXQueryVersion(display, &major, &minor) || major * 10 + minor < 13)
        return {-1, "the X server's GLX is older than 1.3"};
    std::string reason;
    for (int level = 0; level < kViewGLLevels; ++level) {
        const wxGLAttributes attributes = viewAttributes(level);
        int count = 0;
        XErrorTrap trap;
        GLXFBConfig* configs =
            glXChooseFBConfig(display, DefaultScreen(display), attributes.GetGLAttrs(), &count);
        if (!configs || count < 1) {
            if (configs)
                XFree(configs);
            if (reason.empty())
                reason = "the display has no visual with a depth buffer and double buffering";
            continue;
        }
        GLXContext context = glXCreateNewContext(display, configs[0], GLX_RGBA_TYPE, nullptr, True);
        const bool direct = context && glXIsDirect(display, context);
        if (context)
            glXDestroyContext(display, context);
        XFree(configs);
        const std::string error = trap.error();
        if (context && error.empty() && direct)
            return {level, ""};
        reason = !error.empty() ? "the X server refused an OpenGL context: " + error
            : !context          ? std::string("the X server gave no OpenGL context")
                                : std::string("the X server gives only indirect OpenGL contexts");
    }
    return {-1, reason};
}

} // namespace

wxGLAttributes viewAttributes(int level)
{
    wxGLAttributes attrs;
    attrs.PlatformDefaults().RGBA().DoubleBuffer();
    if (level < 2)
        attrs.Depth(24).Stencil(8);
    else
        attrs.Depth(16);
    if (level == 0)
        attrs.SampleBuffers(1).Samplers(4);
    attrs.EndList();
    return attrs;
}

const ViewGLChoice& displayGLChoice()
{
    static const ViewGLChoice choice = [] {
        ViewGLChoice c = probe();
        if (!c.usable())
            std::fprintf(stderr, "brimvex: 3D drawing is not available on this display: %s\n",
                         c.reason.c_str());
        return c;
    }();
    return choice;
}

XErrorTrap::XErrorTrap()
{
    if (Display* display = wxGetX11Display())
        XSync(display, False); // errors of earlier calls are not this trap's
    g_firstError.clear();
    m_previous = reinterpret_cast<void*>(XSetErrorHandler(recordError));
}

XErrorTrap::~XErrorTrap()
{
    if (Display* display = wxGetX11Display())
        XSync(display, False);
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(m_previous));
}

std::string XErrorTrap::error()
{
    if (Display* display = wxGetX11Display())
        XSync(display, False);
    return g_firstError;
}

} // namespace bvxview
