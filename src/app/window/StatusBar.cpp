#include "app/window/StatusBar.h"

#include "app/core/AppStrings.h"
#include "app/window/ProgramPictures.h"
#include "resbrimvex/Pictures.h"
#include "uikit/IconStrip.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/gauge.h>

namespace bvxui {

namespace {

enum Field { FIELD_TEXT, FIELD_ALERT, FIELD_PROGRESS, FIELD_STOP, FIELD_COUNT };
enum StringId : unsigned int { IDS_READY = 122, IDS_STOP_TIP = 361, IDS_ALERT_TIP = 385 };
constexpr int kStopCommand = 360;
constexpr int kAlertCommand = 383;

wxBitmap picture(int id, const wxArtID& fallback)
{
    IconStrip strip;
    if (strip.load(bvxview::pictureFile(id), 16, IconStrip::kMagenta))
        return wxBitmap(strip.icon(0));
    return wxArtProvider::GetBitmap(fallback, wxART_BUTTON, wxSize(16, 16));
}

} // namespace

StatusBar::StatusBar(wxWindow* parent, std::function<void()> onStop, std::function<void()> onAlert)
    : wxStatusBar(parent, wxID_ANY, wxSTB_DEFAULT_STYLE), m_state(bvxapp::appString(IDS_READY))
{
    const int widths[FIELD_COUNT] = {-1, 26, 154, 26};
    SetFieldsCount(FIELD_COUNT, widths);
    m_gauge = new wxGauge(this, 319, 100, wxDefaultPosition, wxSize(150, 16));
    m_stop = new wxBitmapButton(this, kStopCommand, picture(bvxres::kStopImage, wxART_CROSS_MARK));
    m_stop->SetToolTip(bvxapp::appString(IDS_STOP_TIP));
    m_alert = new wxBitmapButton(this, kAlertCommand, picture(bvxres::kAlertImage, wxART_WARNING));
    m_alert->SetToolTip(bvxapp::appString(IDS_ALERT_TIP));
    m_stop->Bind(wxEVT_BUTTON, [onStop](wxCommandEvent&) {
        if (onStop)
            onStop();
    });
    m_alert->Bind(wxEVT_BUTTON, [onAlert](wxCommandEvent&) {
        if (onAlert)
            onAlert();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        layout();
        e.Skip();
    });
    apply();
}

void StatusBar::layout()
{
    auto place = [this](wxWindow* w, int field) {
        wxRect r;
        // Before the bar has its first real size (a window manager sizes the frame in steps)
        // its fields have no height: nothing is placed then, the next size event places them.
        if (GetFieldRect(field, r) && r.width > 2 && r.height > 0) {
            const wxSize want = w->GetBestSize();
            const int h = std::min(r.height, want.y);
            w->SetSize(r.x + 1, r.y + (r.height - h) / 2, std::min(r.width - 2, w == m_gauge ? 150 : want.x), h);
        }
    };
    place(m_alert, FIELD_ALERT);
    place(m_gauge, FIELD_PROGRESS);
    place(m_stop, FIELD_STOP);
}

void StatusBar::DoUpdateStatusText(int number)
{
    // Before the bar has its width (see layout) a field has none or less than none, which the
    // toolkit must not be asked to redraw: the text is kept and drawn once the bar is sized.
    wxRect r;
    if (GetFieldRect(number, r) && r.width > 0 && r.height > 0)
        wxStatusBar::DoUpdateStatusText(number);
}

void StatusBar::apply()
{
    SetStatusText(m_state.text(), FIELD_TEXT);
    m_gauge->SetValue(m_state.progress());
    m_gauge->Show(m_state.progressShown());
    m_stop->Show(m_state.progressShown());
    m_alert->Show(m_state.alertShown());
    layout();
    Refresh();
    Update();
}

void StatusBar::ShowProgress(bool show)
{
    m_state.showProgress(show);
    apply();
}

void StatusBar::SetProgress(int percent)
{
    // A reader reports its progress far more often than its percent changes: the bar is
    // drawn again only when it shows another value.
    const int before = m_state.progress();
    m_state.setProgress(percent);
    if (m_state.progress() == before)
        return;
    apply();
}

void StatusBar::SetText(const std::wstring& text)
{
    m_state.setText(text);
    apply();
}

void StatusBar::ShowAlert(bool show)
{
    m_state.showAlert(show);
    apply();
}

} // namespace bvxui
