/*
 * Copies a rectangle of the root window into a wxImage over a display connection opened and closed
 * within the call; a failed connection or grab gives an invalid image.
 */
#include "XScreen.h"

// Xlib after wx: its macros (None, Status, Bool) would clash with the toolkit's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

wxImage xScreen(const wxRect& r)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return wxImage();
    XImage* pixels = XGetImage(display, DefaultRootWindow(display), r.x, r.y, unsigned(r.width), unsigned(r.height),
                               AllPlanes, ZPixmap);
    wxImage image;
    if (pixels) {
        image.Create(r.width, r.height);
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x) {
                const unsigned long p = XGetPixel(pixels, x, y);
                // Red is read from bits 16 to 23, so 0x336699 gives 0x33, 0x66, 0x99.
                image.SetRGB(x, y, (p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
            }
        XDestroyImage(pixels);
    }
    XCloseDisplay(display);
    return image;
}
