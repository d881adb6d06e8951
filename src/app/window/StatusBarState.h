// What the main frame's status bar shows, apart from its widgets: the status text, the
// progress bar with its stop button (shown together), and the missing-part alert. The
// application forwards the status messages of every thread to these calls on the UI thread;
// the status bar draws the state after every change.
#pragma once

#include <functional>
#include <string>

namespace bvxui {

class StatusBarState
{
public:
    // Posts the taskbar progress (percent) to the application thread; may be empty.
    using TaskbarPoster = std::function<void(int percent)>;

    explicit StatusBarState(std::wstring readyText = L"Ready", TaskbarPoster taskbar = {});

    // The caller keeps its text.
    void showProgress(bool show);
    void setProgress(int percent);
    void setText(const std::wstring& text);
    void showAlert(bool show) { m_alertShown = show; }

    const std::wstring& text() const { return m_text; }
    bool progressShown() const { return m_progressShown; }  // with the stop button
    int progress() const { return m_progress; }
    bool alertShown() const { return m_alertShown; }

private:
    std::wstring m_text;
    bool m_progressShown = false;
    int m_progress = 0;
    bool m_alertShown = false;
    TaskbarPoster m_taskbar;
};

} // namespace bvxui
