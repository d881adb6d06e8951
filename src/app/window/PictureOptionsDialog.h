// What Save Copy As asks before it saves a picture: its width and height in pixels (the view's
// unless another size was chosen before), the height kept in the view's proportions on
// request, and a transparent background where the format keeps alpha.
#pragma once

#include "app/core/PictureSettings.h"

#include <wx/dialog.h>

class wxCheckBox;
class wxSpinCtrl;

namespace bvxview {

struct PictureRequest {
    int viewWidth = 0, viewHeight = 0; // the view's size in pixels
    bool alpha = true;                 // the format keeps a transparent background
    bvxapp::PictureChoice choice;      // in: what is offered; out: what the user chose
};

// The offer for a target: the last choice, the view's size for a side never chosen, the height
// in the view's proportions when they are kept.
PictureRequest pictureRequest(const bvxapp::PictureChoice& last, int viewWidth, int viewHeight, bool alpha);

// The dialog of the request: the width and the height (the height follows the width while the
// view's proportions are kept), the proportions and the transparent background (off and
// disabled for a format without alpha).
class PictureOptionsDialog : public wxDialog {
public:
    PictureOptionsDialog(wxWindow* parent, const PictureRequest& request);

    // What the controls hold; a format without alpha keeps the request's transparency.
    bvxapp::PictureChoice choice() const;
    // What the user does, for tests that drive the dialog without a modal loop.
    void setWidth(int width);
    void setHeight(int height);
    void setKeepAspect(bool keep);
    bool heightEnabled() const;
    bool transparentEnabled() const;

private:
    void follow();

    PictureRequest m_request;
    wxSpinCtrl* m_width;
    wxSpinCtrl* m_height;
    wxCheckBox* m_keep;
    wxCheckBox* m_transparent;
};

// The dialog shown modal; false when it was cancelled, else the request holds the choice.
bool showPictureOptions(wxWindow* parent, PictureRequest& request);

} // namespace bvxview
