#include "datatools/TypedNumber.h"

#include "datatools/ResourceLoader.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <langinfo.h>
#include <locale.h>
#include <vector>

namespace bvxsgutils {

namespace {

const wchar_t* const kOwnModule = L"libdatatools.so";
// Far from the ids of the modules' own tables: a text asked of a module that is not loaded
// comes from this table, and must not be taken for one of these.
const unsigned int kNotANumber = 60116;
const unsigned int kNoNumber = 60117;

wchar_t markOf(const char* text)
{
    if (!text || !*text)
        return 0;
    // A multibyte mark (a narrow no-break space) groups: read it as one wide character.
    wchar_t c = 0;
    std::mbstate_t state{};
    return std::mbrtowc(&c, text, std::strlen(text), &state) > 0 ? c : static_cast<wchar_t>(*text);
}

std::wstring trimmed(const std::wstring& text)
{
    const std::size_t first = text.find_first_not_of(L" \t\u00A0");
    if (first == std::wstring::npos)
        return {};
    const std::size_t last = text.find_last_not_of(L" \t\u00A0");
    return text.substr(first, last - first + 1);
}

bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

TypedNumber refused(const std::wstring& text, bool empty)
{
    TypedNumber out;
    if (empty) {
        out.reason = ResourceLoader::getString(kOwnModule, kNoNumber);
        return out;
    }
    const std::wstring format = ResourceLoader::getString(kOwnModule, kNotANumber);
    std::vector<wchar_t> buffer(format.size() + text.size() + 16);
    std::swprintf(buffer.data(), buffer.size(), format.c_str(), text.c_str());
    out.reason = buffer.data();
    return out;
}

// The text with its marks replaced by the "C" locale's: digits, at most one ".", an exponent.
// Empty when the marks do not make a number.
std::string cForm(const std::wstring& t, const NumberMarks& marks)
{
    std::size_t i = 0;
    std::string out;
    if (i < t.size() && (t[i] == L'+' || t[i] == L'-'))
        out += static_cast<char>(t[i++]);
    // The whole part: digits, split by group marks in groups of three when grouped.
    const std::size_t wholeStart = i;
    std::vector<std::size_t> groups; // digits per run between group marks
    std::size_t run = 0;
    bool grouped = false;
    for (; i < t.size(); ++i) {
        const wchar_t c = t[i];
        if (isDigit(c)) {
            out += static_cast<char>(c);
            ++run;
        } else if (marks.group != 0 && c == marks.group && c != L'.' && c != marks.decimal &&
                   i + 1 < t.size() && isDigit(t[i + 1])) {
            groups.push_back(run);
            run = 0;
            grouped = true;
        } else {
            break;
        }
    }
    if (grouped) {
        groups.push_back(run);
        if (groups.front() < 1 || groups.front() > 3)
            return {};
        for (std::size_t g = 1; g < groups.size(); ++g)
            if (groups[g] != 3)
                return {};
    }
    bool digits = i > wholeStart;
    // A German "1.234,5": the "." groups where the locale's decimal mark follows.
    if (!grouped && marks.group == L'.' && marks.decimal != L'.' && i < t.size() && t[i] == L'.' &&
        t.find(marks.decimal, i) != std::wstring::npos) {
        const std::size_t mark = t.find(marks.decimal, i);
        if (i - wholeStart < 1 || i - wholeStart > 3)
            return {};
        for (; i < mark; i += 4) {
            if (i + 4 > mark || t[i] != L'.' || !isDigit(t[i + 1]) || !isDigit(t[i + 2]) ||
                !isDigit(t[i + 3]))
                return {};
            out.append(
                {static_cast<char>(t[i + 1]), static_cast<char>(t[i + 2]), static_cast<char>(t[i + 3])});
        }
    }
    if (i < t.size() && (t[i] == L'.' || t[i] == marks.decimal)) {
        out += '.';
        ++i;
        for (; i < t.size() && isDigit(t[i]); ++i) {
            out += static_cast<char>(t[i]);
            digits = true;
        }
    }
    if (!digits)
        return {};
    if (i < t.size() && (t[i] == L'e' || t[i] == L'E')) {
        out += 'e';
        ++i;
        if (i < t.size() && (t[i] == L'+' || t[i] == L'-'))
            out += static_cast<char>(t[i++]);
        const std::size_t start = i;
        for (; i < t.size() && isDigit(t[i]); ++i)
            out += static_cast<char>(t[i]);
        if (i == start)
            return {};
    }
    return i == t.size() ? out : std::string();
}

} // namespace

NumberMarks userNumberMarks()
{
    NumberMarks marks;
    const char* name = nullptr;
    for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) {
            name = v;
            break;
        }
    }
    if (!name)
        return marks;
    locale_t locale = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) {
        // A locale the machine lacks: the marks of the languages the program ships.
        const std::string language = std::string(name).substr(0, 2);
        if (language == "de")
            return {L',', L'.'};
        if (language == "fr")
            return {L',', L'\u202F'};
        return marks;
    }
    const wchar_t decimal = markOf(nl_langinfo_l(RADIXCHAR, locale));
    const wchar_t group = markOf(nl_langinfo_l(THOUSEP, locale));
    freelocale(locale);
    if (decimal != 0) {
        marks.decimal = decimal;
        marks.group = group != decimal ? group : 0;
    }
    return marks;
}

TypedNumber readTypedNumber(const std::wstring& text, const NumberMarks& marks)
{
    const std::wstring t = trimmed(text);
    if (t.empty())
        return refused(t, true);
    const std::string c = cForm(t, marks);
    if (c.empty())
        return refused(t, false);
    // from_chars reads the "C" form whatever the global locale; it takes no "+".
    const char* begin = c.c_str() + (c[0] == '+' ? 1 : 0);
    double value = 0;
    const auto [end, error] = std::from_chars(begin, c.c_str() + c.size(), value);
    if (error != std::errc() || end != c.c_str() + c.size() || !std::isfinite(value))
        return refused(t, false);
    TypedNumber out;
    out.value = value;
    return out;
}

TypedNumber readTypedNumber(const std::wstring& text) { return readTypedNumber(text, userNumberMarks()); }

} // namespace bvxsgutils
