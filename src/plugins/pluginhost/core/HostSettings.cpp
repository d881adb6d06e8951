#include "HostSettings.h"

#include "platform/Registry.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace bvxhost {

const wchar_t* const kSettingsKey = L"Software\\Brimvex\\brimvex\\Settings\\Tolva";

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

// Host with an optional port: letters, digits, '-', '.', ':' only.
bool isHostPart(const std::wstring& host)
{
    if (host.empty())
        return false;
    return std::all_of(host.begin(), host.end(), [](wchar_t c) {
        return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'-' ||
               c == L'.' || c == L':';
    });
}

std::wstring withoutTrailingSlash(std::wstring s)
{
    while (!s.empty() && s.back() == L'/')
        s.pop_back();
    return s;
}

} // namespace

std::wstring serviceRoot(const std::wstring& setting)
{
    const std::wstring value = withoutTrailingSlash(setting);
    if (startsWithNoCase(value, L"https://")) {
        const std::wstring host = value.substr(8);
        return isHostPart(host) ? L"https://" + host : std::wstring();
    }
    if (startsWithNoCase(value, L"http://")) {
        const std::wstring host = value.substr(7);
        const bool loopback = host == L"127.0.0.1" || startsWithNoCase(host, L"127.0.0.1:");
        return loopback && isHostPart(host) ? L"http://" + host : std::wstring();
    }
    if (value.find(L':') != std::wstring::npos)
        return {};
    return isHostPart(value) ? L"https://" + value : std::wstring();
}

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
    HostSettings s;
    const bvxsys::RegistryKey key = bvxsys::RegistryKey::open(kSettingsKey, false);
    if (!key)
        return s;
    auto text = [&key](const wchar_t* name) { return key.readText(name).value_or(L""); };
    s.productsRoot = serviceRoot(text(L"ProductsHost"));
    s.usageRoot = serviceRoot(text(L"UsageHost"));
    s.websiteRoot = serviceRoot(text(L"WebsiteHost"));
    s.supportAddress = mailAddress(text(L"SupportAddress"));
    s.salesAddress = mailAddress(text(L"SalesAddress"));
    s.apiKey = text(L"ApiKey");
    if (const auto t = key.readNumber(L"TimeoutSeconds"); t && *t > 0 && *t <= 300)
        s.timeoutSeconds = static_cast<int>(*t);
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
