#include "plugins/meshformats/TextFormat.h"

#include "platform/TextCodec.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace bvxmesh {

void appendFixed(std::string& out, double value, int decimals)
{
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (r.ec == std::errc())
        out.append(buf, r.ptr);
    else
        out += "0";
}

void appendFixedWidth(std::string& out, double value, int width)
{
    std::string number;
    appendFixed(number, value, 6);
    if (static_cast<int>(number.size()) < width)
        out.append(static_cast<std::size_t>(width) - number.size(), ' ');
    out += number;
}

char* putFixedWidth(char* out, float value, int width)
{
    const double scaled = static_cast<double>(value) * 1e6;
    if (!(std::fabs(scaled) < 9e15)) {
        // Too large for the exact integer road (or not a number): the general conversion.
        std::string text;
        appendFixedWidth(text, value, width);
        return std::copy(text.begin(), text.end(), out);
    }
    // Rounded to nearest, ties to even, as the decimal conversion rounds an exact half.
    const long long units = std::llrint(std::fabs(scaled));
    const long long whole = units / 1000000;
    const int fraction = static_cast<int>(units % 1000000);
    int wholeDigits = 1;
    for (long long rest = whole; rest >= 10; rest /= 10)
        ++wholeDigits;
    const bool negative = std::signbit(value);
    for (int pad = width - (wholeDigits + 7 + (negative ? 1 : 0)); pad > 0; --pad)
        *out++ = ' ';
    if (negative)
        *out++ = '-';
    out = std::to_chars(out, out + wholeDigits, whole).ptr;
    *out++ = '.';
    // The six decimals two at a time.
    static const char kPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                 "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                 "8081828384858687888990919293949596979899";
    const int pairs[3] = {fraction / 10000, fraction / 100 % 100, fraction % 100};
    for (int pair : pairs) {
        *out++ = kPairs[2 * pair];
        *out++ = kPairs[2 * pair + 1];
    }
    return out;
}

void appendInt(std::string& out, long long value)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

namespace {

std::string_view skipBlanks(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    return text.substr(i);
}

} // namespace

double parseDouble(std::string_view text)
{
    text = skipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (!text.empty() && (text[0] == '+' || text[0] == '-'))
        return 0.0;   // a second sign: no number
    double value = 0.0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: atof gives infinity or zero.
        std::string copy(text.substr(0, static_cast<std::size_t>(r.ptr - text.data())));
        value = std::strtod(copy.c_str(), nullptr);
    } else if (r.ec != std::errc()) {
        return 0.0;
    }
    return negative ? -value : value;
}

int parseInt(std::string_view text)
{
    text = skipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;   // saturate; callers check ranges
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}

std::string singleLine(std::string text)
{
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return text;
}

std::string narrow(const std::wstring& text)
{
    return bvxsys::toUtf8(text);
}

std::wstring widen(std::string_view text)
{
    return bvxsys::fromUtf8(text);
}

} // namespace bvxmesh
