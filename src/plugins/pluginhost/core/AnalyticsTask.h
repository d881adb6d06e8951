// The usage upload: the usage code of the document's usage table goes to the usage service at
// most once every four days; a successful send empties the counts.
#pragma once

#include "framework/IBackgroundTask.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace bvx {
class IApplication;
class IDocument;
}
namespace bvxsg {
class SCAnalytics;
}

namespace bvxhost {

// Sends one GET to url (root + path) and answers the HTTP status, or -1 when the exchange
// failed (no connection, time-out). The url carries the API key: it is never logged.
using UsageSender = std::function<int(const std::wstring& root, const std::wstring& path)>;
// The sender over HTTPS with the settings' time-out and the environment's proxy.
UsageSender httpsSender(int timeoutSeconds);

class AnalyticsTask : public bvx::IBackgroundTask {
public:
    // Made on the UI thread at start-up, before the usage tool has read the stored counts: the
    // usage code is taken when the task runs (the table's functor rebuilds it; the table is
    // guarded by its own lock). A table without its functor has no counts loaded: nothing is
    // sent then, and so nothing is cleared. root and apiKey come from the settings; an empty
    // root sends nothing.
    AnalyticsTask(const std::shared_ptr<bvx::IDocument>& document, std::wstring root, std::wstring apiKey,
                  UsageSender sender);

    STATUS run() override;
    // The completion on the UI thread: empties the counts of the application's current
    // document after a successful send, then deletes the task.
    static void onDone(bvx::IBackgroundTask* task, bvx::IApplication* app);

    bool uploaded() const { return m_uploaded; }
    const std::wstring& code() const { return m_code; }

private:
    std::shared_ptr<bvxsg::SCAnalytics> m_analytics;
    std::wstring m_code;
    std::wstring m_root;
    std::wstring m_apiKey;
    UsageSender m_sender;
    bool m_uploaded = false;
};

// Whether a usage upload is queued at start-up: "noanalytic" is not "1" (without case).
bool usageUploadWanted();

} // namespace bvxhost
