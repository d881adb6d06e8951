#include "app/window/StatusBarState.h"

#include <algorithm>

namespace bvxui {

StatusBarState::StatusBarState(std::wstring readyText, TaskbarPoster taskbar)
    : m_text(std::move(readyText)), m_taskbar(std::move(taskbar))
{
}

void StatusBarState::showProgress(bool show)
{
    m_progressShown = show;
    m_progress = 0;
}

void StatusBarState::setProgress(int percent)
{
    // Progress counts only while the bar is shown: callers show it first.
    if (!m_progressShown)
        return;
    m_progress = std::clamp(percent, 0, 100);
    if (m_taskbar)
        m_taskbar(percent);
}

void StatusBarState::setText(const std::wstring& text)
{
    m_text = text;
}

} // namespace bvxui
