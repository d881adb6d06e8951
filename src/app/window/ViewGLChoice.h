// Whether this display can give the 3D view an OpenGL context, and with which attributes. The
// view's choices are tried in order (4 samples, no samples, the plainest double-buffered visual)
// by making a direct context on each with X errors caught, so that a display that refuses one
// (no GLX, no direct rendering, a refused configuration) never ends the program: the view then
// takes the next choice, or says in the window why it cannot draw.
#pragma once

#include <wx/glcanvas.h>

#include <string>

namespace bvxview {

struct ViewGLChoice {
    int level = -1;     // the first attribute level that gives a context; -1: none does
    std::string reason; // why none does (empty when one does)
    bool usable() const { return level >= 0; }
};

// The attribute levels the view tries, best first.
constexpr int kViewGLLevels = 3;
wxGLAttributes viewAttributes(int level);

// The choice for the toolkit's display, tried once per process (the first call must come
// after the toolkit opened its display). A failure is told on stderr once.
const ViewGLChoice& displayGLChoice();

// Holds the X errors of the calls made while it lives: the toolkit's own handler would end the
// program on the first. One at a time, on the thread that talks to the X server.
class XErrorTrap {
public:
    XErrorTrap();
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // The first error the server sent so far, as text ("" when none), after a round trip.
    std::string error();

private:
    void* m_previous; // the handler before this one (an XErrorHandler)
};

} // namespace bvxview
