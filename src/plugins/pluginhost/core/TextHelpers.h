// Small helpers the plug-in's parts share: numbers as text, versions, the clock, local dates
// and the plug-in libraries of a folder.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace bvxhost {

// One decimal integer after leading white space; reading stops at the first character that is
// not part of it. Nothing when the text does not start with a number or it does not fit.
std::optional<std::int64_t> parseInt64(const std::wstring& text);
std::wstring formatInt64(std::int64_t value);

// Four numbers: major, minor, build, revision.
using Version = std::array<std::uint32_t, 4>;
// The first four pieces between dots, each its leading decimal digits (0 for none or for
// a piece beyond 2^32 - 1); missing pieces are 0.
Version parseVersion(const std::wstring& text);
// "major.minor" when shortForm, else all four joined by ".".
std::wstring versionText(const Version& v, bool shortForm = false);
// True when a is newer than b: the first differing number, in order, is larger.
bool isNewer(const Version& a, const Version& b);

// The program's build version (that of this plug-in, built with it).
Version buildVersion();
// The build version a module of ours carries (its exported bvx_module_version); 0.0.0.0 for
// any other file or one that does not load.
Version fileVersion(const std::wstring& path);

// Seconds since 1970; tests replace the clock (an empty function restores the system's).
using Clock = std::function<std::int64_t()>;
void setClock(Clock clock);
std::int64_t now();

// A local calendar date: month 0-11, day of month 1-31.
struct LocalDate {
    int year = -1;
    int month = -1;
    int day = -1;
};
// The local date of a time; nothing when it cannot be converted.
std::optional<LocalDate> localDate(std::int64_t seconds);
// Days from a to b with every month counted as 30 days.
int elapsedDays(const LocalDate& from, const LocalDate& to);

// The "*.so" files of a folder (no sub-folders, symbolic links to files included), sorted by
// name; empty when the folder cannot be listed.
std::vector<std::wstring> listPluginLibraries(const std::wstring& folder);

} // namespace bvxhost
