#include "app/core/CoreStatusManager.h"

#include "app/core/Messages.h"

void CoreStatusManager::setStatusText(const wchar_t* text, bool)
{
    {
        std::lock_guard<std::mutex> lock(m_noteMutex);
        m_note = text ? text : L"";
    }
    bvxsys::postMessage(m_target.load(), WM_STATUS_TEXT, 0, 0, postedText(text));
}

void CoreStatusManager::setProgress(int percent, bool)
{
    m_count.fetch_add(1);
    bvxsys::postMessage(m_target.load(), WM_STATUS_PROGRESS, static_cast<std::uintptr_t>(percent < 0 ? 0 : percent));
}

void CoreStatusManager::reset()
{
    m_cancelled.store(false);
    m_count.store(0);
}

void CoreStatusManager::showProgress(bool show, bool)
{
    bvxsys::postMessage(m_target.load(), WM_STATUS_SHOWPROGRESS, show ? 1 : 0);
}

std::wstring CoreStatusManager::takeNote()
{
    std::lock_guard<std::mutex> lock(m_noteMutex);
    std::wstring note;
    note.swap(m_note);
    return note;
}
