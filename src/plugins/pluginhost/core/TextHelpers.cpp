#include "TextHelpers.h"

#include "platform/Module.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <cwctype>
#include <filesystem>
#include <limits>
#include <mutex>

#ifndef BVX_BUILD_VERSION
#define BVX_BUILD_VERSION "0.0.0.0"
#endif

namespace bvxhost {

std::optional<std::int64_t> parseInt64(const std::wstring& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+'))
        negative = text[i++] == L'-';
    if (i >= text.size() || text[i] < L'0' || text[i] > L'9')
        return std::nullopt;
    std::uint64_t value = 0;
    const std::uint64_t limit = negative ? std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1
                                         : std::uint64_t(std::numeric_limits<std::int64_t>::max());
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + std::uint64_t(text[i] - L'0');
        if (value > limit)
            return std::nullopt;
    }
    if (negative)
        return value == limit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(value);
    return static_cast<std::int64_t>(value);
}

std::wstring formatInt64(std::int64_t value)
{
    return std::to_wstring(value);
}

Version parseVersion(const std::wstring& text)
{
    Version v{0, 0, 0, 0};
    std::size_t start = 0;
    for (std::size_t piece = 0; piece < 4 && start <= text.size(); ++piece) {
        const std::size_t dot = text.find(L'.', start);
        const std::wstring part = text.substr(start, dot == std::wstring::npos ? std::wstring::npos : dot - start);
        std::uint64_t n = 0;
        for (wchar_t c : part) {
            if (c < L'0' || c > L'9')
                break;
            n = n * 10 + std::uint64_t(c - L'0');
            if (n > std::numeric_limits<std::uint32_t>::max()) {
                n = 0;
                break;
            }
        }
        v[piece] = static_cast<std::uint32_t>(n);
        if (dot == std::wstring::npos)
            break;
        start = dot + 1;
    }
    return v;
}

std::wstring versionText(const Version& v, bool shortForm)
{
    std::wstring s = std::to_wstring(v[0]) + L"." + std::to_wstring(v[1]);
    if (!shortForm)
        s += L"." + std::to_wstring(v[2]) + L"." + std::to_wstring(v[3]);
    return s;
}

bool isNewer(const Version& a, const Version& b)
{
    return std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end());
}

Version buildVersion()
{
    return parseVersion(bvxsys::fromUtf8(BVX_BUILD_VERSION));
}

Version fileVersion(const std::wstring& path)
{
    const bvxsys::Module module = bvxsys::Module::load(path, bvxsys::Module::Unload::Never);
    if (module.isNull())
        return Version{0, 0, 0, 0};
    using Fn = const char* (*)();
    void* symbol = module.symbol("bvx_module_version");
    const Version v = symbol && module.owns(symbol) ? parseVersion(bvxsys::fromUtf8(reinterpret_cast<Fn>(symbol)()))
                                                    : Version{0, 0, 0, 0};
    bvxsys::Module(module).free();
    return v;
}

namespace {

std::mutex g_clockMutex;
Clock g_clock;

} // namespace

void setClock(Clock clock)
{
    const std::lock_guard<std::mutex> lock(g_clockMutex);
    g_clock = std::move(clock);
}

std::int64_t now()
{
    {
        const std::lock_guard<std::mutex> lock(g_clockMutex);
        if (g_clock)
            return g_clock();
    }
    return static_cast<std::int64_t>(std::time(nullptr));
}

std::optional<LocalDate> localDate(std::int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm))
        return std::nullopt;
    return LocalDate{tm.tm_year + 1900, tm.tm_mon, tm.tm_mday};
}

int elapsedDays(const LocalDate& from, const LocalDate& to)
{
    return 30 * (12 * (to.year - from.year) + to.month - from.month) + to.day - from.day;
}

std::vector<std::wstring> listPluginLibraries(const std::wstring& folder)
{
    namespace fs = std::filesystem;
    std::vector<std::wstring> out;
    std::error_code ec;
    fs::directory_iterator it(fs::path(bvxsys::toUtf8(folder)), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.extension() != ".so" || !it->is_regular_file(ec))
            continue;
        out.push_back(bvxsys::fromUtf8(p.string()));
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace bvxhost
