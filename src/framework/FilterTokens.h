// The plug-ins' supported-formats texts split into the tokens the file dialogs' filters are
// made of.
#pragma once
#include "framework/framework_export.h"

#include <string>
#include <vector>

namespace bvx {

/// A supported-formats text split at every comma ("a,b," gives "a", "b", "").
FRAMEWORK_API std::vector<std::wstring> splitFormats(const std::wstring& text);
/// The supported-formats text a plug-in writes into a buffer of 2600 characters.
template <class Plugin>
std::wstring supportedFormats(const Plugin& plugin)
{
    constexpr int kSize = 2600;
    std::vector<wchar_t> buffer(kSize + 1, L'\0');
    plugin.getSupportedFormats(buffer.data(), kSize);
    buffer[kSize] = L'\0'; // a plug-in that ignores the size still ends here
    return std::wstring(buffer.data());
}

/// For every plug-in of the host with a non-empty formats text, in list order, calls
/// visit(position, token) for its tokens from the last to the first (even positions are
/// extensions, odd ones descriptions).  Returns the number of whole pairs.
template <class Host, class Visit>
int visitFormatTokens(const Host& host, Visit visit)
{
    int pairs = 0;
    for (const auto& plugin : host) {
        const std::wstring text = supportedFormats(*plugin);
        if (text.empty())
            continue;
        const std::vector<std::wstring> tokens = splitFormats(text);
        pairs += static_cast<int>(tokens.size() / 2);
        for (std::size_t i = tokens.size(); i-- > 0;)
            visit(i, tokens[i]);
    }
    return pairs;
}

} // namespace bvx
