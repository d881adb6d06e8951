#include "app/window/PictureOptionsDialog.h"

#include "app/window/BvxsView.h"
#include "app/window/MainFrame.h"

#include "app/core/BvxsDoc.h"
#include "app/core/IAppCore.h"
#include "framework/SchemaOf.h"
#include "rendermodel/Camera.h"
#include "rendermodel/SCRenderer.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

namespace bvxview {

PictureRequest pictureRequest(const bvxapp::PictureChoice& last, int viewWidth, int viewHeight, bool alpha)
{
    PictureRequest r;
    r.viewWidth = viewWidth;
    r.viewHeight = viewHeight;
    r.alpha = alpha;
    r.choice = last;
    if (r.choice.width <= 0)
        r.choice.width = viewWidth;
    if (r.choice.height <= 0 || r.choice.keepAspect)
        r.choice.height = bvxapp::heightInProportion(r.choice.width, viewWidth, viewHeight);
    return r;
}

bool showPictureOptions(wxWindow* parent, PictureRequest& request)
{
    wxDialog dialog(parent, wxID_ANY, "Picture Options");
    bvxapp::PictureChoice& c = request.choice;
    auto* width = new wxSpinCtrl(&dialog, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 wxSP_ARROW_KEYS, 1, bvxapp::kLargestPictureSide, std::max(c.width, 1));
    auto* height = new wxSpinCtrl(&dialog, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                  wxSP_ARROW_KEYS, 1, bvxapp::kLargestPictureSide, std::max(c.height, 1));
    auto* keep = new wxCheckBox(&dialog, wxID_ANY, "Keep the view's proportions");
    keep->SetValue(c.keepAspect);
    auto* transparent = new wxCheckBox(&dialog, wxID_ANY, "Transparent background");
    transparent->SetValue(request.alpha && c.transparent);
    transparent->Enable(request.alpha);
    const auto follow = [&, width, height, keep] {
        if (keep->GetValue())
            height->SetValue(
                bvxapp::heightInProportion(width->GetValue(), request.viewWidth, request.viewHeight));
        height->Enable(!keep->GetValue());
    };
    width->Bind(wxEVT_SPINCTRL, [&](wxSpinEvent&) { follow(); });
    width->Bind(wxEVT_TEXT, [&](wxCommandEvent&) { follow(); });
    keep->Bind(wxEVT_CHECKBOX, [&](wxCommandEvent&) { follow(); });
    follow();

    auto* grid = new wxFlexGridSizer(2, wxSize(8, 8));
    grid->Add(new wxStaticText(&dialog, wxID_ANY, "Width (pixels):"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(width);
    grid->Add(new wxStaticText(&dialog, wxID_ANY, "Height (pixels):"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(height);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxALL, 12);
    column->Add(keep, 0, wxLEFT | wxRIGHT | wxBOTTOM, 12);
    column->Add(transparent, 0, wxLEFT | wxRIGHT | wxBOTTOM, 12);
    column->Add(dialog.CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 12);
    dialog.SetSizerAndFit(column);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    c.width = width->GetValue();
    c.height = height->GetValue();
    c.keepAspect = keep->GetValue();
    if (request.alpha)
        c.transparent = transparent->GetValue();
    return true;
}

// A picture target asks for its size and background; a save of any other kind asks nothing.
bool CMainFrame::askPictureOptions(const std::wstring& path, std::shared_ptr<bvx::Preferences>& options)
{
    options.reset();
    if (!bvxapp::isPictureTarget(path) || !interactive() || !m_dialogs.choosePicture)
        return true;
    int viewWidth = 0, viewHeight = 0;
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(m_app.document());
    if (renderer && renderer->camera) {
        viewWidth = static_cast<int>(renderer->camera->width());
        viewHeight = static_cast<int>(renderer->camera->height());
    }
    if ((viewWidth <= 0 || viewHeight <= 0) && m_view) {
        const wxSize size = m_view->GetClientSize();
        const double scale = m_view->GetContentScaleFactor();
        viewWidth = static_cast<int>(size.x * scale);
        viewHeight = static_cast<int>(size.y * scale);
    }
    bvxview::PictureRequest request = bvxview::pictureRequest(bvxapp::readPictureChoice(), viewWidth,
                                                              viewHeight, bvxapp::pictureKeepsAlpha(path));
    if (!m_dialogs.choosePicture(this, request))
        return false;
    bvxapp::writePictureChoice(request.choice);
    bvxapp::PictureChoice chosen = request.choice;
    chosen.transparent = chosen.transparent && request.alpha;
    options = bvxapp::pictureOptions(chosen);
    return true;
}

} // namespace bvxview
