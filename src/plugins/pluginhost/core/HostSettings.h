// Where the start-page plug-in talks to: the maker's hosts and addresses, the online services'
// settings (webclient/ServiceSettings.h), empty by default (then the feature is off).
#pragma once

#include <functional>
#include <string>

namespace bvxhost {

struct HostSettings {
    std::wstring productsRoot;   // root address of the product-list download, e.g. "https://host"
    std::wstring usageRoot;      // root address of the usage service
    std::wstring websiteRoot;    // the product web site (support page, About link); https only
    std::wstring supportAddress; // mail addresses of the About dialog and the start page
    std::wstring salesAddress;
    std::wstring apiKey;         // the web API key of the usage path; never logged
    int timeoutSeconds = 10;     // every exchange
};

HostSettings readHostSettings();

// A plain mail address (one "@", no white space, no URI syntax); empty otherwise.
std::wstring mailAddress(const std::wstring& setting);

// True for an absolute http or https address: the only links the plug-in hands to the
// desktop's browser.
bool isWebLink(const std::wstring& text);

} // namespace bvxhost

namespace bvxhost {

// Hands a web link to the desktop (xdg-open with the link as its only argument, no shell);
// anything but an http(s) address is refused. False when refused or xdg-open is missing.
bool openWebLink(const std::wstring& link);
// Tests record links instead (an empty function restores xdg-open).
void setLinkOpener(std::function<bool(const std::wstring&)> opener);

} // namespace bvxhost
