// What Save Copy As asks before it saves a picture: its width and height in pixels (the view's
// unless another size was chosen before), the height kept in the view's proportions on
// request, and a transparent background where the format keeps alpha.
#pragma once

#include "app/core/PictureSettings.h"

class wxWindow;

namespace bvxview {

struct PictureRequest {
    int viewWidth = 0, viewHeight = 0; // the view's size in pixels
    bool alpha = true;                 // the format keeps a transparent background
    bvxapp::PictureChoice choice;      // in: what is offered; out: what the user chose
};

// The offer for a target: the last choice, the view's size for a side never chosen, the height
// in the view's proportions when they are kept.
PictureRequest pictureRequest(const bvxapp::PictureChoice& last, int viewWidth, int viewHeight, bool alpha);

// The wx dialog; false when it was cancelled.
bool showPictureOptions(wxWindow* parent, PictureRequest& request);

} // namespace bvxview
