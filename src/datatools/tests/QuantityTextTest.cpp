/*
 * Checks the texts that the quantity functions produce for lengths, areas, volumes, angles and
 * masses, and the reading back of a number from such a text. One test sweeps units, powers and
 * sizes and judges each text by its numeric value, digit count and unit suffix, using the two
 * helpers. The others compare against exact strings, which pin down rounding, zero, negative zero
 * and the change to exponent form. The last test changes the locale of the whole process and puts
 * the earlier one back at its end.
 */
#include "datatools/QuantityText.h"

#include "testsupport/CommaLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <optional>
#include <string>

namespace {

using bvxsg::SCInfo;
namespace quantity = bvxsgutils::quantity;

// The number a text starts with, read in the "C" locale.
double leading(const std::wstring& text)
{
    // strtod stops at the first character that is no part of a number, so the unit may stay on,
    // while an exponent as in 1.000e-9 is read. It takes its decimal mark from the process's
    // locale, so this helper needs one that uses a point.
    const std::string narrow(text.begin(), text.end());
    return std::strtod(narrow.c_str(), nullptr);
}

// Significant digits of the number a text starts with (leading zeros and the exponent left out).
int significantDigits(const std::wstring& text)
{
    int digits = 0;
    bool started = false;
    for (wchar_t c : text) {
        if (c == L'e' || c == L' ' || c == 0xB0)
            break;
        if (c < L'0' || c > L'9')
            continue;
        // Zeros count once a nonzero digit has been seen: 0.0001000 m gives 4, and a text of zeros
        // alone gives 0.
        started = started || c != L'0';
        digits += started ? 1 : 0;
    }
    return digits;
}

TEST(QuantityTextTest, EveryUnitAndSizeKeepsFourDigitsAndItsUnit)
{
    setenv("LC_ALL", "en_US.UTF-8", 1);
    const struct {
        SCInfo::UNITS unit;
        double perMetre;
        const wchar_t* name;
    } units[] = {{SCInfo::UNIT_MILLIMETER, 1000.0, L"mm"},
                 {SCInfo::UNIT_CENTIMETER, 100.0, L"cm"},
                 {SCInfo::UNIT_METER, 1.0, L"m"},
                 {SCInfo::UNIT_INCH, 1.0 / 0.0254, L"in"},
                 {SCInfo::UNIT_FOOT, 1.0 / 0.3048, L"ft"}};
    // Indexed by the power itself, so entry 0 is only a filler.
    const wchar_t* powers[] = {L"", L"", L"\u00B2", L"\u00B3"};
    // Sizes from a nanometre to a kilometre, with digits that a rounding would lose.
    for (int exponent = -9; exponent <= 3; ++exponent) {
        const double metres = 1.2345678 * std::pow(10.0, exponent);
        for (const auto& u : units) {
            for (int power = 1; power <= 3; ++power) {
                for (int decimals : {0, 3}) {
                    const double si = std::pow(metres, power);
                    // The unit factor is raised to the same power as the length: 1.2345678e-3 m
                    // squared is about 1.524e-6 m², and times 1000² it is 1.524 mm².
                    const double exact = si * std::pow(u.perMetre, power);
                    const std::wstring text = quantity::inUnit(si, u.unit, power, decimals);
                    SCOPED_TRACE(testing::Message() << "1.2345678e" << exponent << " m^" << power << " -> "
                                                    << std::string(text.begin(), text.end()));
                    EXPECT_NE(leading(text), 0.0);
                    // Rounding to four digits is coarsest just above a power of ten, where half a
                    // step of 0.001 on 1.000 is a relative error of 5e-4.
                    EXPECT_NEAR(leading(text) / exact, 1.0, 5e-4);
                    EXPECT_GE(significantDigits(text), 4);
                    EXPECT_EQ(text.substr(text.rfind(L' ') + 1), std::wstring(u.name) + powers[power]);
                }
            }
        }
    }
}

TEST(QuantityTextTest, ShownTexts)
{
    setenv("LC_ALL", "en_US.UTF-8", 1);
    const double pi = 3.14159265358979323846;
    // The names run from the largest unit down, and the size of the mass picks one: 0.2035 stays
    // in Kg, 0.056 becomes 56.00 g and 5.6e-5 becomes 56.00 mg.
    const quantity::MassNames kg{L"Kg", L"g", L"mg"};
    const struct {
        std::wstring text;
        const wchar_t* expected;
    } cases[] = {
        // The settings' decimals stay where they already give four digits.
        {quantity::inUnit(0.0125, SCInfo::UNIT_MILLIMETER, 1, 3), L"12.500 mm"},
        {quantity::inUnit(0.05, SCInfo::UNIT_MILLIMETER, 1, 1), L"50.00 mm"},
        {quantity::inUnit(2.5, SCInfo::UNIT_METER, 2, 3), L"2.500 m\u00B2"},
        // Small values gain the digits they need instead of reading 0.000.
        {quantity::inUnit(0.0001, SCInfo::UNIT_METER, 1, 3), L"0.0001000 m"},
        // A float just below a power of ten rounds up to it and gains no digit.
        {quantity::inUnit(0.0001f, SCInfo::UNIT_METER, 1, 3), L"0.0001000 m"},
        {quantity::number(9.99996), L"10.00"},
        {quantity::inUnit(9.27e-6, SCInfo::UNIT_METER, 2, 3), L"0.000009270 m\u00B2"},
        {quantity::inUnit(1.2e-6, SCInfo::UNIT_METER, 3, 5), L"0.000001200 m\u00B3"},
        {quantity::inUnit(1e-9, SCInfo::UNIT_METER, 3, 5), L"1.000e-9 m\u00B3"},
        {quantity::inUnit(0.0254, SCInfo::UNIT_INCH, 1, 3), L"1.000 in"},
        {quantity::inUnit(1000.0, SCInfo::UNIT_MILLIMETER, 1, 2), L"1000000.00 mm"},
        {quantity::angle(pi / 2, true), L"1.571 rad"},
        {quantity::angle(pi / 2, false), L"90.00\u00B0"},
        {quantity::angle(pi / 180 * 0.25, false), L"0.2500\u00B0"},
        {quantity::mass(0.2035, kg), L"0.2035 Kg"},
        {quantity::mass(7.85, kg, 4), L"7.8500 Kg"},
        {quantity::mass(0.056, kg), L"56.00 g"},
        {quantity::mass(5.6e-5, kg), L"56.00 mg"},
        {quantity::mass(0.0, kg), L"0 Kg"},
        {quantity::number(-0.0, 3), L"0.000"},
        {quantity::number(-0.00012346), L"-0.0001235"},
        {quantity::withUnit(3.0, L""), L"3.000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, c.expected);
}

TEST(QuantityTextTest, StoredTextsKeepSevenDigitsAndFiveDecimals)
{
    // Five decimals are the minimum, so 0.2035 is padded to 0.20350. Smaller values get more
    // decimals, up to seven significant digits and without padding: 1.2e-6 ends at 0.0000012.
    const struct {
        double value;
        const wchar_t* expected;
    } cases[] = {
        {767.2013, L"767.20130"},
        {2.5, L"2.50000"},
        {0.0, L"0.00000"},
        {-0.0, L"0.00000"},
        {1.2e-6, L"0.0000012"},
        {5.6e-5, L"0.000056"},
        {0.2035, L"0.20350"},
        {-10.0, L"-10.00000"},
        {5.6e-8, L"5.6e-8"},
        {1234567.891, L"1234567.89100"},
        {0.000123456789, L"0.0001234568"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quantity::stored(c.value), c.expected) << c.value;
}

// Where the process's locale writes and reads a comma for the decimal mark, the texts keep the
// point and a stored text reads back whole, so that nothing is computed from part of a number.
TEST(QuantityTextTest, TextsAndStoredValuesIgnoreACommaLocale)
{
    // A null name only queries the locale. The result is copied because a later setlocale call may
    // overwrite the string it points to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (!bvxtest::useCommaLocale())
        GTEST_SKIP() << "no German locale can be made here";
    // Two decimals would show only three digits, so a third is added.
    EXPECT_EQ(quantity::number(1.5, 2), L"1.500");
    EXPECT_EQ(quantity::stored(767.2013), L"767.20130");
    EXPECT_EQ(quantity::inUnit(1.2e-9, SCInfo::UNIT_METER, 3), L"1.200e-9 m\u00b3");
    // A reader that followed the comma locale would stop at the point and return 767 for the first
    // text. Text without a number, and a number too large for a double such as 1e999, must give no
    // value rather than zero or infinity.
    const struct {
        const wchar_t* text;
        std::optional<double> value;
    } cases[] = {{L"767.20130 mm\u00b3", 767.2013},
                 {L"  -7.25e2 Kg", -725.0},
                 {L"+0.5", 0.5},
                 {L"N/A", std::nullopt},
                 {L"", std::nullopt},
                 {L"1e999", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(quantity::leadingValue(c.text), c.value)
            << std::string(c.text, c.text + std::wcslen(c.text));
    // The locale belongs to the whole process, so tests that run later would otherwise inherit the
    // comma. Failed EXPECT checks do not leave the test, so this line still runs after them.
    std::setlocale(LC_ALL, before.c_str());
}

} // namespace
