#include "platform/Uuid.h"

#include <uuid/uuid.h>

namespace bvxsys {

namespace {

bool isHex(int c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Checks the 8-4-4-4-12 form strictly (libuuid alone accepts a few other spellings).
template <class Ch>
std::optional<Uuid> parseText(std::basic_string_view<Ch> text)
{
    if (text.size() == 38 && text.front() == Ch('{') && text.back() == Ch('}'))
        text = text.substr(1, 36);
    if (text.size() != 36)
        return std::nullopt;
    char narrow[37];
    for (std::size_t i = 0; i < 36; ++i) {
        const auto c = text[i];
        const bool hyphenPos = (i == 8 || i == 13 || i == 18 || i == 23);
        if (hyphenPos ? c != Ch('-') : (c < 0 || c > 0x7F || !isHex(static_cast<int>(c))))
            return std::nullopt;
        narrow[i] = static_cast<char>(c);
    }
    narrow[36] = '\0';
    uuid_t raw;
    if (uuid_parse(narrow, raw) != 0)
        return std::nullopt;
    Uuid::Bytes b;
    for (std::size_t i = 0; i < 16; ++i)
        b[i] = raw[i];
    return Uuid(b);
}

} // namespace

Uuid Uuid::generate()
{
    uuid_t raw;
    uuid_generate(raw);
    Bytes b;
    for (std::size_t i = 0; i < 16; ++i)
        b[i] = raw[i];
    return Uuid(b);
}

std::optional<Uuid> Uuid::parse(std::string_view text)
{
    return parseText(text);
}

std::optional<Uuid> Uuid::parse(std::wstring_view text)
{
    return parseText(text);
}

std::string Uuid::toString() const
{
    uuid_t raw;
    for (std::size_t i = 0; i < 16; ++i)
        raw[i] = bytes_[i];
    char out[37];
    uuid_unparse_lower(raw, out);
    return std::string(out, 36);
}

std::wstring Uuid::toWString() const
{
    const std::string s = toString();
    return std::wstring(s.begin(), s.end());
}

std::string Uuid::toBracedString() const
{
    return "{" + toString() + "}";
}

bool Uuid::isNull() const noexcept
{
    for (std::uint8_t b : bytes_)
        if (b)
            return false;
    return true;
}

} // namespace bvxsys
