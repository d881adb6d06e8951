// Process locale and the user's interface language.
#pragma once

#include "platform/platform_export.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace bvxsys {

// Numeric language ids kept from Windows.
constexpr std::uint32_t kLangGerman = 1031;
constexpr std::uint32_t kLangEnglish = 1033; // English (United States)
constexpr std::uint32_t kLangFrench = 1036;
constexpr std::uint32_t kLangJapanese = 1041;
constexpr std::uint32_t kLangKorean = 1042;
constexpr std::uint32_t kLangChinese = 2052; // Chinese (Simplified)

// Called once at start: LC_CTYPE to a UTF-8 locale (the user's when it is UTF-8, else
// "C.UTF-8"), LC_NUMERIC to "C". True when LC_CTYPE is UTF-8 afterwards.
PLATFORM_API bool initLocale();

// Two-letter ISO 639 code of the system language from LC_ALL, LC_MESSAGES, LANG (the first that
// is set and non-empty), lower case, e.g. "de" for "de_DE.UTF-8"; "en" for "C", "POSIX" or none.
PLATFORM_API std::string systemLanguage();
// The same variable as "language_TERRITORY" without codeset or modifier, e.g. "de_DE";
// "en_US" for "C", "POSIX" or none.
PLATFORM_API std::string systemLocaleName();

// Language id of a two-letter code ("de" 1031, "en" 1033, "fr" 1036, "ja" 1041, "ko" 1042,
// "zh" 2052), compared without regard to case; 0 for any other text.
PLATFORM_API std::uint32_t languageIdFromCode(std::string_view code);
PLATFORM_API std::uint32_t languageIdFromCode(std::wstring_view code);
// Two-letter code of one of the six ids above; empty for any other id.
PLATFORM_API std::string languageCodeFromId(std::uint32_t id);

} // namespace bvxsys
