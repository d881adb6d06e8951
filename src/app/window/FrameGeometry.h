// The main window's size and the outlook bar's width: kept from one run to the next and fitted
// to the screen the window opens on.
#pragma once

#include <wx/gdicmn.h>

namespace bvxview {

struct FrameLayout
{
    int width = 0;         // the window's size; 0: none kept
    int height = 0;
    int outlookWidth = 0;  // the outlook bar's width; 0: none kept
};

// The size the first window of a run takes when none was kept.
inline constexpr int kDefaultFrameWidth = 1280;
inline constexpr int kDefaultFrameHeight = 800;

// The window's rectangle on a screen whose work area (the screen less panels and docks) is
// `workArea`: the kept size, else the default, never larger than the work area and centred in it.
wxRect fitFrame(const wxRect& workArea, const FrameLayout& kept);

// The outlook bar's width in a window `frameWidth` wide: the kept width, else `wanted` (what
// shows every tab), at least `minimum` and at most half the window.
int fitOutlookWidth(int kept, int wanted, int minimum, int frameWidth);

// The layout kept by the last run (zeros when none), and keeping this run's.
FrameLayout readFrameLayout();
void writeFrameLayout(const FrameLayout& layout);

} // namespace bvxview
