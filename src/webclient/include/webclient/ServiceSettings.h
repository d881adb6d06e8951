// Settings of the online services, values of the per-user key
// "Software\Brimvex\brimvex\Settings\Tolva" (the same key holds the stored login). All are
// empty by default: the deployment fills in the hosts, the API key and the addresses. A
// feature whose setting is missing says it is not configured and sends nothing.
//
// Service addresses must be https; plain http is accepted only for 127.0.0.1 (the tests' local
// server). An address with credentials ("user@"), white space or control characters, or
// without a host is refused.
#pragma once

#include "webclient/webclient_export.h"

#include <string>

namespace bvxweb {

// The settings key.
WEBCLIENT_API extern const wchar_t* const kTolvaKey;

// Value names of the settings (texts).
namespace setting {
WEBCLIENT_API extern const wchar_t* const kServiceUrl;      // root of the web service
WEBCLIENT_API extern const wchar_t* const kNotificationUrl; // root of the notification service
WEBCLIENT_API extern const wchar_t* const kWebSiteUrl;      // root of the service's web site
WEBCLIENT_API extern const wchar_t* const kProductsUrl;     // root of the products host
WEBCLIENT_API extern const wchar_t* const kUsageUrl;        // root of the usage service
WEBCLIENT_API extern const wchar_t* const kApiKey;          // the service's API key
WEBCLIENT_API extern const wchar_t* const kSampleEmail;     // hint shown in a user-name field
WEBCLIENT_API extern const wchar_t* const kSupportEmail;    // the support address
WEBCLIENT_API extern const wchar_t* const kSalesEmail;      // the sales address
WEBCLIENT_API extern const wchar_t* const kMakerUrl;        // the maker's web site (3D PDF credit link)
} // namespace setting

// The text value name of the settings key; empty when it is missing or not a text.
WEBCLIENT_API std::wstring serviceSetting(const wchar_t* name);
// Stores a text value under the settings key (deployment and tests); false when it failed.
WEBCLIENT_API bool setServiceSetting(const wchar_t* name, const std::wstring& value);

// True when the address may be used for a request: "https://host[:port][/path]", or
// "http://127.0.0.1[:port][/path]". Why not, in problem when it is given.
WEBCLIENT_API bool isAllowedServiceAddress(const std::wstring& address, std::wstring* problem = nullptr);

// The address setting name when it is set and allowed, else empty. With trailingSlash set the
// answer ends with exactly one "/", else with none.
WEBCLIENT_API std::wstring serviceAddress(const wchar_t* name, bool trailingSlash);

// The service's fixed request values.
class WEBCLIENT_API APIUtils {
public:
    // The client identifier, sent as "name".
    static std::wstring apiId();
    // The API key setting, sent as "key"; empty when not configured.
    static std::wstring apiKey();
    // The web service's root address, ending with "/"; empty when not configured or refused.
    static std::wstring rootUrl();
    // The notification service's root address, without a trailing "/"; empty likewise.
    static std::wstring notificationUrl();
    // The web site's root address, without a trailing "/"; empty likewise.
    static std::wstring webSiteUrl();
    // True when the web service can be asked: its root address and the API key are set.
    static bool isConfigured();
};

} // namespace bvxweb
