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

PictureOptionsDialog::PictureOptionsDialog(wxWindow* parent, const PictureRequest& request) :
    wxDialog(parent, wxID_ANY, "Picture Options"), m_request(request)
{
    const bvxapp::PictureChoice& c = request.choice;
    m_width = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                             1, bvxapp::kLargestPictureSide, std::max(c.width, 1));
    m_height = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                              wxSP_ARROW_KEYS, 1, bvxapp::kLargestPictureSide, std::max(c.height, 1));
    m_keep = new wxCheckBox(this, wxID_ANY, "Keep the view's proportions");
    m_keep->SetValue(c.keepAspect);
    m_transparent = new wxCheckBox(this, wxID_ANY, "Transparent background");
    m_transparent->SetValue(request.alpha && c.transparent);
    m_transparent->Enable(request.alpha);
    m_width->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) { follow(); });
    m_width->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { follow(); });
    m_keep->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { follow(); });
    follow();

    auto* grid = new wxFlexGridSizer(2, wxSize(8, 8));
    grid->Add(new wxStaticText(this, wxID_ANY, "Width (pixels):"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_width);
    grid->Add(new wxStaticText(this, wxID_ANY, "Height (pixels):"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_height);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxALL, 12);
    column->Add(m_keep, 0, wxLEFT | wxRIGHT | wxBOTTOM, 12);
    column->Add(m_transparent, 0, wxLEFT | wxRIGHT | wxBOTTOM, 12);
    column->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 12);
    SetSizerAndFit(column);
}

void PictureOptionsDialog::follow()
{
    if (m_keep->GetValue())
        m_height->SetValue(
            bvxapp::heightInProportion(m_width->GetValue(), m_request.viewWidth, m_request.viewHeight));
    m_height->Enable(!m_keep->GetValue());
}

bvxapp::PictureChoice PictureOptionsDialog::choice() const
{
    bvxapp::PictureChoice c = m_request.choice;
    c.width = m_width->GetValue();
    c.height = m_height->GetValue();
    c.keepAspect = m_keep->GetValue();
    if (m_request.alpha)
        c.transparent = m_transparent->GetValue();
    return c;
}

void PictureOptionsDialog::setWidth(int width)
{
    m_width->SetValue(width);
    follow();
}

void PictureOptionsDialog::setHeight(int height) { m_height->SetValue(height); }

void PictureOptionsDialog::setKeepAspect(bool keep)
{
    m_keep->SetValue(keep);
    follow();
}

bool PictureOptionsDialog::heightEnabled() const { return m_height->IsEnabled(); }

bool PictureOptionsDialog::transparentEnabled() const { return m_transparent->IsEnabled(); }

bool showPictureOptions(wxWindow* parent, PictureRequest& request)
{
    PictureOptionsDialog dialog(parent, request);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    request.choice = dialog.choice();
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
