#include "AnalyticsTask.h"

#include "TextHelpers.h"
#include "UpdateCheck.h"

#include "data/IActionFunctor.h"
#include "data/SCAnalytics.h"
#include "framework/SchemaOf.h"
#include "framework/IApplication.h"
#include "framework/IDocument.h"
#include "framework/WebTransfer.h"
#include "platform/Registry.h"
#include "platform/TextCodec.h"

#include <cpprest/http_client.h>

#include <chrono>
#include <cwctype>
#include <memory>
#include <thread>

namespace bvxhost {

namespace {

std::shared_ptr<bvxsg::SCAnalytics> analyticsOf(const std::shared_ptr<bvx::IDocument>& document)
{
    return bvx::schema<bvxsg::SCAnalytics>(document);
}

bool equalsNoCase(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return true;
}

} // namespace

UsageSender httpsSender(int timeoutSeconds)
{
    return [timeoutSeconds](const std::wstring& root, const std::wstring& path) {
        try {
            web::http::client::http_client_config config;
            config.set_validate_certificates(true);
            config.set_timeout(std::chrono::seconds(timeoutSeconds > 0 ? timeoutSeconds : 10));
            if (const std::string proxy = bvx::environmentProxy(root); !proxy.empty())
                config.set_proxy(web::web_proxy(web::uri(proxy)));
            web::http::client::http_client client(web::uri(bvxsys::toUtf8(root)), config);
            const web::http::http_response response =
                client.request(web::http::methods::GET, bvxsys::toUtf8(path)).get();
            return static_cast<int>(response.status_code());
        } catch (const std::exception&) {
            // The address holds the API key: nothing of it goes to a log.
            return -1;
        }
    };
}

AnalyticsTask::AnalyticsTask(const std::shared_ptr<bvx::IDocument>& document, std::wstring root, std::wstring apiKey,
                             UsageSender sender)
    : m_root(std::move(root)), m_apiKey(std::move(apiKey)), m_sender(std::move(sender))
{
    callback = &AnalyticsTask::onDone;
    m_analytics = analyticsOf(document);
}

bvx::IBackgroundTask::STATUS AnalyticsTask::run()
{
    m_uploaded = false;
    m_code.clear();
    // The usage tool installs the functor once it has read the stored counts, on the UI thread
    // right after this task was posted: it is given a moment.
    std::shared_ptr<bvxsg::IActionFunctor> functor;
    for (int i = 0; m_analytics && !(functor = m_analytics->codeFunctor()) && i < 40 && !isCancelled(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!functor)
        return SUCCESS; // no counts loaded: nothing to send, nothing to clear
    functor->execute(-1);
    m_code = m_analytics->usageCode();
    bvxsys::RegistryKey key = bvxsys::RegistryKey::open(kWorkspaceKey, true);
    std::wstring installDate = key.readText(L"InstallDate").value_or(L"");
    std::optional<std::int64_t> stored = installDate.size() >= 3 ? parseInt64(installDate) : std::nullopt;
    if (!stored) {
        // The first run (or a value that is no time) starts the four days from now.
        stored = now();
        key.writeText(L"InstallDate", formatInt64(*stored));
    }
    if (equalsNoCase(m_code, L"00-00-0D") || m_code == L"FF-FF-FF")
        return SUCCESS;
    const std::int64_t time = now();
    const std::optional<LocalDate> from = localDate(*stored);
    const std::optional<LocalDate> to = localDate(time);
    if (!from || !to || elapsedDays(*from, *to) < 4)
        return SUCCESS;
    if (m_root.empty() || m_apiKey.empty() || !m_sender)
        return SUCCESS;
    auto encoded = [](const std::wstring& text) {
        return bvxsys::fromUtf8(web::uri::encode_data_string(bvxsys::toUtf8(text)));
    };
    const int status = m_sender(m_root, L"/Api/Analytics/desktop/" + encoded(m_apiKey) + L"/" + encoded(m_code));
    if (status == 200 || status == 206) {
        m_uploaded = true;
        key.writeText(L"InstallDate", formatInt64(time));
    }
    return SUCCESS;
}

void AnalyticsTask::onDone(bvx::IBackgroundTask* task, bvx::IApplication* app)
{
    const std::unique_ptr<bvx::IBackgroundTask> owned(task);
    auto* self = dynamic_cast<AnalyticsTask*>(task);
    if (self && self->m_uploaded && app)
        if (const auto analytics = analyticsOf(app->getDocument()))
            analytics->clear();
}

bool usageUploadWanted()
{
    const bvxsys::RegistryKey key = bvxsys::RegistryKey::open(kWorkspaceKey, false);
    const std::wstring value = key ? key.readText(L"noanalytic").value_or(L"") : L"";
    return !equalsNoCase(value, L"1");
}

} // namespace bvxhost
