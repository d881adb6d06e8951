#include "webclient/ServiceSettings.h"

#include "platform/Registry.h"
#include "platform/TextCase.h"

namespace bvxweb {

const wchar_t* const kTolvaKey = L"Software\\Brimvex\\brimvex\\Settings\\Tolva";

namespace setting {
const wchar_t* const kServiceUrl = L"ServiceUrl";
const wchar_t* const kNotificationUrl = L"NotificationUrl";
const wchar_t* const kWebSiteUrl = L"WebSiteUrl";
const wchar_t* const kProductsUrl = L"ProductsUrl";
const wchar_t* const kUsageUrl = L"UsageUrl";
const wchar_t* const kApiKey = L"ApiKey";
const wchar_t* const kSampleEmail = L"SampleEmail";
const wchar_t* const kSupportEmail = L"SupportEmail";
const wchar_t* const kSalesEmail = L"SalesEmail";
const wchar_t* const kMakerUrl = L"MakerUrl";
} // namespace setting

std::wstring serviceSetting(const wchar_t* name)
{
    if (!name)
        return {};
    const bvxsys::RegistryKey key = bvxsys::RegistryKey::open(kTolvaKey, false);
    if (!key)
        return {};
    return key.readText(name).value_or(std::wstring());
}

bool setServiceSetting(const wchar_t* name, const std::wstring& value)
{
    bvxsys::RegistryKey key = bvxsys::RegistryKey::open(kTolvaKey, true);
    return name && key && key.writeText(name, value);
}

bool isAllowedServiceAddress(const std::wstring& address, std::wstring* problem)
{
    auto refuse = [problem](const wchar_t* why) {
        if (problem)
            *problem = why;
        return false;
    };
    if (address.empty())
        return refuse(L"no address is set");
    for (const wchar_t c : address)
        if (c <= L' ' || c == 0x7f)
            return refuse(L"the address holds white space or control characters");
    static const std::wstring https = L"https://", http = L"http://";
    const std::wstring low = bvxsys::lower(address);
    bool secure;
    std::size_t hostStart;
    if (low.compare(0, https.size(), https) == 0) {
        secure = true;
        hostStart = https.size();
    } else if (low.compare(0, http.size(), http) == 0) {
        secure = false;
        hostStart = http.size();
    } else {
        return refuse(L"the address is not an https address");
    }
    const std::size_t authorityEnd = address.find_first_of(L"/?#", hostStart);
    const std::wstring authority =
        address.substr(hostStart, authorityEnd == std::wstring::npos ? std::wstring::npos : authorityEnd - hostStart);
    if (authority.find(L'@') != std::wstring::npos)
        return refuse(L"the address carries credentials");
    std::wstring host = authority;
    const std::size_t colon = authority.rfind(L':');
    if (colon != std::wstring::npos && authority.find(L']') == std::wstring::npos) {
        const std::wstring port = authority.substr(colon + 1);
        if (port.empty() || port.size() > 5 || port.find_first_not_of(L"0123456789") != std::wstring::npos ||
            std::stoul(port) == 0 || std::stoul(port) > 65535)
            return refuse(L"the address has a bad port");
        host = authority.substr(0, colon);
    }
    if (host.empty())
        return refuse(L"the address has no host");
    if (!secure && host != L"127.0.0.1")
        return refuse(L"plain http is allowed only to 127.0.0.1; use https");
    if (authorityEnd != std::wstring::npos && address[authorityEnd] != L'/')
        return refuse(L"the address holds a query or fragment");
    return true;
}

std::wstring serviceAddress(const wchar_t* name, bool trailingSlash)
{
    std::wstring address = serviceSetting(name);
    if (!isAllowedServiceAddress(address))
        return {};
    while (!address.empty() && address.back() == L'/')
        address.pop_back();
    if (trailingSlash)
        address.push_back(L'/');
    return address;
}

std::wstring APIUtils::apiId()
{
    return L"desktop";
}

std::wstring APIUtils::apiKey()
{
    return serviceSetting(setting::kApiKey);
}

std::wstring APIUtils::rootUrl()
{
    return serviceAddress(setting::kServiceUrl, true);
}

std::wstring APIUtils::notificationUrl()
{
    return serviceAddress(setting::kNotificationUrl, false);
}

std::wstring APIUtils::webSiteUrl()
{
    return serviceAddress(setting::kWebSiteUrl, false);
}

bool APIUtils::isConfigured()
{
    return !rootUrl().empty() && !apiKey().empty();
}

} // namespace bvxweb
