#include "platform/Locale.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>

namespace bvxsys {

namespace {

bool ctypeIsUtf8()
{
    const char* cs = nl_langinfo(CODESET);
    return cs && (strcasecmp(cs, "UTF-8") == 0 || strcasecmp(cs, "utf8") == 0);
}

// The locale name that decides the messages language, as POSIX orders the variables.
std::string messagesLocale()
{
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v)
            return v;
    }
    return {};
}

// "de_DE.UTF-8@euro" -> "de_DE"; "C", "POSIX", "C.UTF-8" and "" -> "".
std::string stripLocale(const std::string& name)
{
    const std::string base = name.substr(0, name.find_first_of(".@"));
    if (base.empty() || base == "C" || base == "POSIX")
        return {};
    return base;
}

char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

struct LangEntry {
    const char* code;
    std::uint32_t id;
};
constexpr LangEntry kLanguages[] = {
    {"de", kLangGerman}, {"en", kLangEnglish}, {"fr", kLangFrench},
    {"ja", kLangJapanese}, {"ko", kLangKorean}, {"zh", kLangChinese},
};

template <class Ch>
std::uint32_t idFromCode(std::basic_string_view<Ch> code)
{
    if (code.size() != 2)
        return 0;
    for (const LangEntry& e : kLanguages) {
        bool same = true;
        for (int i = 0; i < 2; ++i) {
            const auto c = code[i];
            if (c < 0 || c > 0x7F || lower(static_cast<char>(c)) != e.code[i])
                same = false;
        }
        if (same)
            return e.id;
    }
    return 0;
}

} // namespace

bool initLocale()
{
    const char* set = std::setlocale(LC_CTYPE, "");
    if (!set || !ctypeIsUtf8()) {
        if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
            std::setlocale(LC_CTYPE, "en_US.UTF-8");
    }
    std::setlocale(LC_NUMERIC, "C");
    return ctypeIsUtf8();
}

std::string systemLanguage()
{
    std::string base = stripLocale(messagesLocale());
    base = base.substr(0, base.find('_'));
    if (base.empty())
        return "en";
    for (char& c : base)
        c = lower(c);
    return base;
}

std::string systemLocaleName()
{
    const std::string base = stripLocale(messagesLocale());
    return base.empty() ? "en_US" : base;
}

std::uint32_t languageIdFromCode(std::string_view code)
{
    return idFromCode(code);
}

std::uint32_t languageIdFromCode(std::wstring_view code)
{
    return idFromCode(code);
}

std::string languageCodeFromId(std::uint32_t id)
{
    for (const LangEntry& e : kLanguages)
        if (e.id == id)
            return e.code;
    return {};
}

} // namespace bvxsys
