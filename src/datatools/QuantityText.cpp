#include "datatools/QuantityText.h"

#include "datatools/InfoUtils.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace bvxsgutils {
namespace quantity {

namespace {

// Below this size a value is written in scientific notation, where fixed notation would need
// more than a handful of leading zeros.
constexpr double kScientificBelow = 1e-6;

std::wstring widened(const char* text)
{
    std::wstring out;
    for (const char* c = text; *c; ++c)
        out += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    return out;
}

// "1.250e-09" -> "1.250e-9", "2.0e+12" -> "2.0e12".
std::string shortExponent(std::string text)
{
    const std::size_t e = text.find('e');
    if (e == std::string::npos)
        return text;
    std::size_t digits = e + 1;
    if (digits < text.size() && text[digits] == '+')
        text.erase(digits, 1);
    else if (digits < text.size() && text[digits] == '-')
        ++digits;
    while (digits + 1 < text.size() && text[digits] == '0')
        text.erase(digits, 1);
    return text;
}

// The C library writes the decimal mark of the process's locale; these texts always use '.'.
std::string withPoint(const char* text)
{
    std::string out = text;
    const char* mark = std::localeconv()->decimal_point;
    if (mark && *mark && std::strcmp(mark, ".") != 0) {
        const std::size_t at = out.find(mark);
        if (at != std::string::npos)
            out.replace(at, std::strlen(mark), ".");
    }
    return out;
}

std::string printedIn(double value, int minDecimals, int significant);

std::string printed(double value, int minDecimals, int significant)
{
    return withPoint(printedIn(value, minDecimals, significant).c_str());
}

std::string printedIn(double value, int minDecimals, int significant)
{
    char buffer[512];
    if (value == 0.0 || !std::isfinite(value)) {
        std::snprintf(buffer, sizeof buffer, "%.*f", std::max(minDecimals, 0), value == 0.0 ? 0.0 : value);
        return buffer;
    }
    if (std::fabs(value) < kScientificBelow) {
        std::snprintf(buffer, sizeof buffer, "%.*e", std::max(significant - 1, 0), value);
        return shortExponent(buffer);
    }
    std::snprintf(buffer, sizeof buffer, "%.*f", decimalsFor(value, minDecimals, significant), value);
    return buffer;
}

} // namespace

int decimalsFor(double value, int minDecimals, int significant)
{
    minDecimals = std::max(minDecimals, 0);
    if (value == 0.0 || !std::isfinite(value))
        return minDecimals;
    // The exponent of the leading digit once rounded to the digits asked for: 9.99999e-5 is
    // 1.000e-4.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", std::max(significant - 1, 0), value);
    const char* e = std::strchr(buffer, 'e');
    const int leading = e ? std::atoi(e + 1) : 0;
    return std::max(minDecimals, significant - 1 - leading);
}

std::wstring number(double value, int minDecimals, int significant)
{
    return widened(printed(value, minDecimals, significant).c_str());
}

std::wstring withUnit(double value, const std::wstring& unitName, int minDecimals)
{
    const std::wstring text = number(value, minDecimals);
    return unitName.empty() ? text : text + L" " + unitName;
}

std::wstring unitName(bvxsg::SCInfo::UNITS unit, int power)
{
    const std::wstring name = InfoUtils::getUnitName(unit);
    return power == 2 ? name + L"\u00B2" : power == 3 ? name + L"\u00B3" : name;
}

std::wstring inUnit(double siValue, bvxsg::SCInfo::UNITS unit, int power, int minDecimals)
{
    const double factor = InfoUtils::getMeterToUnitFactor(unit);
    return withUnit(siValue * std::pow(factor, power), unitName(unit, power), minDecimals);
}

std::wstring angle(double radians, bool asRadians, int minDecimals)
{
    if (asRadians)
        return withUnit(radians, InfoUtils::getUnitName(bvxsg::SCInfo::UNIT_RADIAN), minDecimals);
    return number(radians * 180.0 / 3.14159265358979323846, minDecimals) +
        InfoUtils::getUnitName(bvxsg::SCInfo::UNIT_DEGREE);
}

std::wstring mass(double kilograms, const MassNames& names, int minDecimals)
{
    const double size = std::fabs(kilograms);
    if (size == 0.0 || size >= 0.1 || !std::isfinite(kilograms))
        return withUnit(kilograms, names.kilogram, minDecimals);
    if (size >= 1e-4)
        return withUnit(kilograms * 1e3, names.gram, minDecimals);
    return withUnit(kilograms * 1e6, names.milligram, minDecimals);
}

std::wstring stored(double value)
{
    constexpr int kKeptDecimals = 5;
    std::string text = printed(value, kKeptDecimals, 7);
    const std::size_t e = text.find('e');
    std::string exponent = e == std::string::npos ? std::string() : text.substr(e);
    if (e != std::string::npos)
        text.erase(e);
    const std::size_t point = text.find('.');
    // Fixed notation keeps its first five decimals; a mantissa keeps what it needs.
    const std::size_t keep = point == std::string::npos ? text.size()
        : e == std::string::npos                        ? point + 1 + kKeptDecimals
                                                        : point;
    while (text.size() > keep && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return widened((text + exponent).c_str());
}

std::optional<double> leadingValue(const std::wstring& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t'))
        ++i;
    std::string digits;
    for (; i < text.size() && digits.size() < 64; ++i) {
        const wchar_t c = text[i];
        if ((c >= L'0' && c <= L'9') || c == L'.' || c == L'-' || c == L'+' || c == L'e' || c == L'E')
            digits += static_cast<char>(c);
        else
            break;
    }
    const char* begin = digits.data();
    if (!digits.empty() && digits[0] == '+')
        ++begin;
    double value = 0;
    const auto parsed =
        std::from_chars(begin, digits.data() + digits.size(), value, std::chars_format::general);
    if (parsed.ec != std::errc() || parsed.ptr == begin || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace quantity
} // namespace bvxsgutils
