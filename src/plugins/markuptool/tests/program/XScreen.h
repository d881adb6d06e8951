// The X server's own picture of a screen rectangle: every mapped window as shown, override-
// redirect ones (tooltips, menus) included, which the toolkit's screen device leaves out.
#pragma once

#include <wx/image.h>
#include <wx/gdicmn.h>

// An invalid image when the display cannot be read.
wxImage xScreen(const wxRect& r);
