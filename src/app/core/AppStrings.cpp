#include "app/core/AppStrings.h"

#include "datatools/ResourceLoader.h"
#include "framework/FileUtils.h"

#include <chrono>
#include <cstdio>
#include <cwctype>

namespace bvxapp {

std::wstring appString(unsigned int id) { return bvxsgutils::ResourceLoader::getString(L"resbrimvex.so", id); }

std::wstring formatString(unsigned int id, const std::wstring& arg)
{
    std::wstring text = appString(id);
    const auto at = text.find(L"%s");
    if (at != std::wstring::npos)
        text.replace(at, 2, arg);
    return text;
}

std::wstring shortenStatusText(const std::wstring& text)
{
    if (text.size() <= 90)
        return text;
    return text.substr(0, 15) + L"..." + text.substr(text.size() - 75);
}

static std::wstring secondsPart(std::uint64_t milliseconds)
{
    wchar_t buffer[64];
    std::swprintf(buffer, 64, L" in %.2f", static_cast<double>(static_cast<float>(milliseconds / 1000.0)));
    return buffer + appString(IDS_SECONDS);
}

std::wstring elapsedText(std::uint64_t milliseconds)
{
    if (milliseconds / 1000 != 0)
        return secondsPart(milliseconds);
    return L" in " + std::to_wstring(milliseconds) + appString(IDS_MILLISECONDS);
}

std::wstring launchText(std::uint64_t milliseconds)
{
    std::wstring text = appString(IDS_APP_TITLE) + appString(IDS_LAUNCHED);
    text += milliseconds / 1000 != 0 ? secondsPart(milliseconds) : appString(IDS_UNDER_A_SECOND);
    return text;
}

std::uint64_t tickCount()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}


std::wstring statusName(const std::wstring& path) { return bvx::FileUtils::getStatusFileName(path.c_str()); }

} // namespace bvxapp
