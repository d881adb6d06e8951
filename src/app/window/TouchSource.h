#pragma once
// Whether the mouse event the toolkit is dispatching now was synthesised by the window system
// from touch input (the first finger of a touch sequence moves the pointer too).

namespace bvxview {

// False when the toolkit gives no such information (a back end without touch, or no event).
bool currentEventFromTouch();

// True when the toolkit is dispatching a window-system event now that came from a mouse (not
// from touch): GTK makes its pan gesture out of a plain left drag too. False without an event.
bool currentEventFromMouse();

} // namespace bvxview
