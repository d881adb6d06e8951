#pragma once
// The status manager that importers and exporters call from the loader thread: texts and
// progress go to the application thread as posted messages (never waiting, so a busy UI
// thread cannot hold the loader); the cancel flag and the progress count are atomic because
// the UI thread sets the one and the loader thread reads both.
#include "framework/IStatusManager.h"
#include "platform/MessageQueue.h"

#include <atomic>
#include <mutex>
#include <string>
#include <cstdint>

// Messages of the status bar (the application forwards them to the main window).
constexpr std::uint32_t WM_STATUS_SHOWPROGRESS = bvxsys::kAppMessageBase + 400; // wParam: 1 show, 0 hide
constexpr std::uint32_t WM_STATUS_PROGRESS = bvxsys::kAppMessageBase + 401;     // wParam: percent
constexpr std::uint32_t WM_STATUS_TEXT = bvxsys::kAppMessageBase + 402;         // the text (postedText)

class CoreStatusManager : public bvx::IStatusManager {
public:
    explicit CoreStatusManager(bvxsys::TargetId target) : m_target(target) {}
    void setTarget(bvxsys::TargetId target) { m_target.store(target); }

    void setStatusText(const wchar_t* text, bool wait) override;
    void setProgress(int percent, bool wait) override;
    bool isCancelled() override { return m_cancelled.load(); }
    void reset() override;
    int getProgressCount() override { return m_count.load() - 1; }
    void showProgress(bool show, bool wait) override;

    // The UI thread's cancel command.
    void cancel() { m_cancelled.store(true); }

    // The last text an importer or exporter gave since the last take: the reason a load
    // failed, which the application's closing status text keeps. Empty when none came.
    std::wstring takeNote();

private:
    std::mutex m_noteMutex;
    std::wstring m_note;
    std::atomic<bvxsys::TargetId> m_target;
    std::atomic<bool> m_cancelled{false};
    std::atomic<int> m_count{0};
};
