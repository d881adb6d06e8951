#pragma once
// Message numbers between the program's two threads and from plug-ins to the application.
// Requests to the loader thread are even numbers, each answered by the next odd one. What a
// message carries is its payload (bvxsys::Message::payload), owned by the message: a post that
// fails or a message nobody takes frees it.
#include "framework/IApplication.h"
#include "openroad/LoadMessages.h"
#include "platform/MessageQueue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ExportFileData;
class FilterStrings;
namespace bvx {
class IBackgroundTask;
class IStatusManager;
class PreferenceManager;
}

constexpr std::uint32_t WM_APP_BASE = bvxsys::kAppMessageBase;

// To the loader thread, and its answers (the import's two: openroad/LoadMessages.h).
constexpr std::uint32_t WM_LOADER_LOADPLUGINS = WM_APP_BASE + 200;   // std::shared_ptr<bvx::PreferenceManager>
constexpr std::uint32_t WM_LOADER_PLUGINSLOADED = WM_APP_BASE + 201; // std::shared_ptr<FilterStrings>
constexpr std::uint32_t WM_LOADER_EXPORT = WM_APP_BASE + 204;        // std::shared_ptr<ExportRequest>
constexpr std::uint32_t WM_LOADER_EXPORTDONE = WM_APP_BASE + 205;    // the same
constexpr std::uint32_t WM_LOADER_RESCAN = WM_APP_BASE + 206;
constexpr std::uint32_t WM_LOADER_RESCANDONE = WM_APP_BASE + 207;    // std::shared_ptr<FilterStrings>
constexpr std::uint32_t WM_LOADER_RUNTASK = WM_APP_BASE + 208;       // std::shared_ptr<TaskRequest>
constexpr std::uint32_t WM_LOADER_TASKDONE = WM_APP_BASE + 209;      // the same
// The options sheet's OK: the importers' and exporters' preferences are written now.
constexpr std::uint32_t WM_LOADER_SAVEPREFS = WM_APP_BASE + 210;

// From plug-ins to the application thread.
constexpr std::uint32_t WM_APP_OPENPATH = WM_APP_BASE + 220;         // std::shared_ptr<std::wstring>: the path
constexpr std::uint32_t WM_APP_STATUSTEXT = WM_APP_BASE + 221;       // std::shared_ptr<std::wstring>: the text
constexpr std::uint32_t WM_APP_TASKBARPROGRESS = WM_APP_BASE + 500;  // lParam: percent
// Work another thread of the program hands to the UI thread: std::shared_ptr<std::function<void()>>.
constexpr std::uint32_t WM_APP_RUNCALL = WM_APP_BASE + 230;

// An export for the loader thread. The request owns what the exporter reaches: its own copy of
// the document's schema list (shared with the application until the answer is handled) and the
// status manager, so that nothing the loader thread uses is freed under it, whatever the
// application does meanwhile.
struct ExportRequest {
    std::shared_ptr<ExportFileData> data;
    std::shared_ptr<bvx::IStatusManager> status;
};

// A background task and its completion. The task stays its poster's (by the program's
// convention the completion deletes it); the loader is stopped before the application goes,
// so a task never runs against freed objects.
struct TaskRequest {
    bvx::IBackgroundTask* task = nullptr;
    bvx::IApplication::TaskDoneCallback callback = nullptr;
};

// A text as the payload of WM_APP_OPENPATH, WM_APP_STATUSTEXT or WM_STATUS_TEXT.
std::any postedText(const wchar_t* text);
// The text a message carries; empty when it carries none.
std::wstring textOf(const bvxsys::Message& message);
