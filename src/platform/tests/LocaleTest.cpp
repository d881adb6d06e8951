#include "platform/Locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cwchar>

using namespace bvxsys;

TEST(Locale, InitGivesUtf8CtypeAndCNumeric)
{
    setenv("LC_ALL", "de_DE.ISO-8859-1", 1); // a non-UTF-8 or missing locale falls back
    EXPECT_TRUE(initLocale());
    unsetenv("LC_ALL");
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    // Wide conversions of the C library now speak UTF-8.
    char buf[8] = {};
    std::mbstate_t st{};
    EXPECT_EQ(std::wcrtomb(buf, L'\u00e9', &st), 2u);
}

TEST(Locale, SystemLanguageFromEnvironment)
{
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* language;
        const char* localeName;
    } cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", "de", "de_DE"},
        {nullptr, "ja_JP.UTF-8", "de_DE.UTF-8", "ja", "ja_JP"},
        {"ko_KR.UTF-8", "ja_JP.UTF-8", "de_DE.UTF-8", "ko", "ko_KR"},
        {"", "", "fr_FR@euro", "fr", "fr_FR"}, // empty variables are skipped
        {nullptr, nullptr, "C.UTF-8", "en", "en_US"},
        {nullptr, nullptr, "POSIX", "en", "en_US"},
        {nullptr, nullptr, nullptr, "en", "en_US"},
        {nullptr, nullptr, "ZH_cn", "zh", "ZH_cn"},
    };
    for (const Case& c : cases) {
        const auto put = [](const char* name, const char* v) { v ? setenv(name, v, 1) : unsetenv(name); };
        put("LC_ALL", c.lcAll);
        put("LC_MESSAGES", c.lcMessages);
        put("LANG", c.lang);
        EXPECT_EQ(systemLanguage(), c.language) << (c.lang ? c.lang : "-");
        EXPECT_EQ(systemLocaleName(), c.localeName) << (c.lang ? c.lang : "-");
    }
}

TEST(Locale, LanguageIdsAndCodesMapBothWays)
{
    const struct {
        const char* code;
        std::uint32_t id;
    } table[] = {{"de", 1031}, {"en", 1033}, {"fr", 1036}, {"ja", 1041}, {"ko", 1042}, {"zh", 2052}};
    for (const auto& e : table) {
        EXPECT_EQ(languageIdFromCode(std::string_view(e.code)), e.id);
        EXPECT_EQ(languageCodeFromId(e.id), e.code);
    }
    EXPECT_EQ(languageIdFromCode(std::wstring_view(L"JA")), kLangJapanese);
    EXPECT_EQ(languageIdFromCode(std::string_view("Fr")), kLangFrench);
    for (const char* other : {"es", "", "d", "deu", "e\xC3"})
        EXPECT_EQ(languageIdFromCode(std::string_view(other)), 0u) << other;
    EXPECT_EQ(languageIdFromCode(std::wstring_view(L"d\u00e9")), 0u);
    EXPECT_EQ(languageCodeFromId(1049), "");
}
