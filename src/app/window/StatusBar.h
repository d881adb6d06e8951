// The main frame's status bar: the status text, the missing-part alert button, and the
// progress gauge with its stop button (shown together while a long operation runs).
#pragma once

#include "app/window/StatusBarState.h"

#include <wx/statusbr.h>

#include <functional>

class wxBitmapButton;
class wxGauge;

namespace bvxui {

class StatusBar : public wxStatusBar
{
public:
    // onStop: the stop button (the application cancels the running operation); onAlert: the
    // alert button.
    StatusBar(wxWindow* parent, std::function<void()> onStop, std::function<void()> onAlert);

    void ShowProgress(bool show);
    void SetProgress(int percent);
    void SetText(const std::wstring& text);
    void ShowAlert(bool show);
    const StatusBarState& state() const { return m_state; }

protected:
    void DoUpdateStatusText(int number) override;

private:
    void apply();
    void layout();

    StatusBarState m_state;
    wxGauge* m_gauge;
    wxBitmapButton* m_stop;
    wxBitmapButton* m_alert;
};

} // namespace bvxui
