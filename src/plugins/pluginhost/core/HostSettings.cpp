#include "HostSettings.h"

#include "framework/WebTransfer.h"
#include "webclient/ServiceSettings.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace bvxhost {

namespace {

bool startsWithNoCase(const std::wstring& text, const std::wstring& prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (static_cast<wchar_t>(std::towlower(text[i])) != prefix[i])
            return false;
    return true;
}

} // namespace

std::wstring mailAddress(const std::wstring& setting)
{
    const std::size_t at = setting.find(L'@');
    if (at == std::wstring::npos || at == 0 || at + 1 >= setting.size() || setting.find(L'@', at + 1) != std::wstring::npos)
        return {};
    for (wchar_t c : setting)
        if (c <= 0x20 || c == 0x7F || c == L'?' || c == L'&' || c == L':' || c == L'%' || c == L'/' || c == L'\\' ||
            c == L'<' || c == L'>' || c == L'"' || c == L',' || c == L';' || c == L'#')
            return {};
    return setting[0] == L'-' ? std::wstring() : setting;
}

bool isWebLink(const std::wstring& text)
{
    for (const wchar_t* scheme : {L"https://", L"http://"}) {
        if (!startsWithNoCase(text, scheme))
            continue;
        const std::wstring rest = text.substr(std::wcslen(scheme));
        if (rest.empty() || rest[0] == L'/')
            return false;
        return std::none_of(text.begin(), text.end(), [](wchar_t c) { return c <= 0x20 || c == 0x7F; });
    }
    return false;
}

HostSettings readHostSettings()
{
    using namespace bvxweb;
    HostSettings s;
    s.productsRoot = serviceAddress(setting::kProductsUrl, false);
    s.usageRoot = serviceAddress(setting::kUsageUrl, false);
    s.websiteRoot = APIUtils::webSiteUrl();
    s.supportAddress = mailAddress(serviceSetting(setting::kSupportEmail));
    s.salesAddress = mailAddress(serviceSetting(setting::kSalesEmail));
    s.apiKey = APIUtils::apiKey();
    s.timeoutSeconds = bvx::webTimeoutSeconds();
    return s;
}

} // namespace bvxhost

#include "platform/Process.h"
#include "platform/ThreadSignalStack.h"
#include "platform/TextCodec.h"

#include <memory>
#include <mutex>
#include <thread>

namespace bvxhost {

namespace {
std::mutex g_openerMutex;
std::function<bool(const std::wstring&)> g_opener;
} // namespace

void setLinkOpener(std::function<bool(const std::wstring&)> opener)
{
    const std::lock_guard<std::mutex> lock(g_openerMutex);
    g_opener = std::move(opener);
}

bool openWebLink(const std::wstring& link)
{
    if (!isWebLink(link))
        return false;
    {
        const std::lock_guard<std::mutex> lock(g_openerMutex);
        if (g_opener)
            return g_opener(link);
    }
    auto process = std::make_shared<bvxsys::Process>();
    if (!process->start({"xdg-open", bvxsys::toUtf8(link)}))
        return false;
    // xdg-open may wait for the browser: it is reaped on a thread of its own.
    std::thread([process] {
        bvxsys::prepareThreadSignalStack();
        process->wait(-1);
    }).detach();
    return true;
}

} // namespace bvxhost
