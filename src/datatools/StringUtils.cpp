#include "datatools/StringUtils.h"

#include "platform/TextCodec.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <cwchar>

namespace bvxsgutils {

namespace {

bool isScalar(wchar_t c)
{
    const auto cp = static_cast<std::uint32_t>(c);
    return cp < 0xD800 || (cp > 0xDFFF && cp <= 0x10FFFF);
}

// True when every value of text is a Unicode scalar, so that UTF-8 can express it.
bool allScalars(std::wstring_view text)
{
    for (wchar_t c : text) {
        if (!isScalar(c))
            return false;
    }
    return true;
}

// The UTF-8 form of text, or false when it holds a value that no UTF-8 text can express.
bool encodeStrict(const wchar_t* text, std::string& out)
{
    const std::wstring_view view(text);
    if (!allScalars(view))
        return false;
    out = bvxsys::toUtf8(view);
    return true;
}

bool decodeStrict(const char* text, std::wstring& out)
{
    const std::string_view view(text);
    if (!bvxsys::isValidUtf8(view))
        return false;
    out = bvxsys::fromUtf8(view);
    return true;
}

int clampToInt(std::size_t n)
{
    return n > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(n);
}

} // namespace

std::basic_string<char> StringUtils::convert(const wchar_t* text)
{
    std::string out;
    if (!text || !encodeStrict(text, out))
        return {};
    return out;
}

std::basic_string<wchar_t> StringUtils::convert(const char* text)
{
    std::wstring out;
    if (!text || !decodeStrict(text, out))
        return {};
    return out;
}

int StringUtils::convert(const char* text, wchar_t* buffer, int size)
{
    if (!text || size <= 0)
        return -1;
    std::wstring wide;
    if (!decodeStrict(text, wide))
        return -1;
    if (!buffer)
        return clampToInt(wide.size());   // the length the whole text needs
    const std::size_t cap = static_cast<std::size_t>(size);
    const std::size_t n = wide.size() < cap ? wide.size() : cap;
    std::wmemcpy(buffer, wide.data(), n);
    if (n < cap)
        buffer[n] = L'\0';
    return clampToInt(n);
}

int StringUtils::convert(const wchar_t* text, char* buffer, int size)
{
    if (!text || size <= 0)
        return -1;
    const std::size_t cap = static_cast<std::size_t>(size);
    std::string one;
    std::size_t written = 0;
    const std::wstring_view view(text);
    if (!allScalars(view))
        return -1;
    if (!buffer)
        return clampToInt(bvxsys::toUtf8(view).size());
    // Whole characters only, as far as they fit.
    for (wchar_t c : view) {
        one.clear();
        bvxsys::appendUtf8(one, static_cast<char32_t>(c));
        if (written + one.size() > cap)
            break;
        std::memcpy(buffer + written, one.data(), one.size());
        written += one.size();
    }
    if (written < cap)
        buffer[written] = '\0';
    return clampToInt(written);
}

std::basic_string<char> StringUtils::toUTF8(const wchar_t* text)
{
    if (!text)
        return {};
    return bvxsys::toUtf8(text);
}

int StringUtils::toUTF8(const wchar_t* text, char* buffer, int size)
{
    if (!text)
        return -1;
    const std::string utf8 = bvxsys::toUtf8(text);
    const int needed = clampToInt(utf8.size());
    if (buffer && size >= needed && static_cast<std::size_t>(needed) == utf8.size())
        std::memcpy(buffer, utf8.data(), utf8.size());
    return needed;
}

std::vector<std::wstring> StringUtils::tokenize(wchar_t* text, const wchar_t* delimiters)
{
    std::vector<std::wstring> tokens;
    if (!text || !delimiters)
        return tokens;
    wchar_t* state = nullptr;   // our own tokenizer state: no walk of the caller is disturbed
    for (wchar_t* token = std::wcstok(text, delimiters, &state); token;
         token = std::wcstok(nullptr, delimiters, &state))
        tokens.emplace_back(token);
    return tokens;
}

} // namespace bvxsgutils
