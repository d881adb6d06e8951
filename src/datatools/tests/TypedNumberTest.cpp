#include "datatools/TypedNumber.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using bvxsgutils::NumberMarks;
using bvxsgutils::readTypedNumber;

TEST(TypedNumberTest, ReadsTheLocaleAndTheCForms)
{
    setenv("LC_ALL", "en_US.UTF-8", 1);
    const NumberMarks english{L'.', L','};
    const NumberMarks german{L',', L'.'};
    const NumberMarks french{L',', L'\u202F'};
    const struct {
        const wchar_t* text;
        const NumberMarks& marks;
        bool ok;
        double value;
    } cases[] = {
        {L"1.5", english, true, 1.5},
        {L"1.5", german, true, 1.5},
        {L"1,5", german, true, 1.5},
        {L"1,5", french, true, 1.5},
        {L"1,5", english, false, 0}, // a comma that groups no three digits
        {L"0.5e3", english, true, 500},
        {L"0.5e3", german, true, 500},
        {L"0,5e3", german, true, 500},
        {L"-2.5E-3", german, true, -0.0025},
        {L"+7860", english, true, 7860},
        {L"  7860.0 ", german, true, 7860},
        {L"1,234.5", english, true, 1234.5},
        {L"1,500", english, true, 1500},
        {L"1.234,5", german, true, 1234.5},
        {L"1.234.567,5", german, true, 1234567.5},
        {L"1\u202F234,5", french, true, 1234.5},
        {L"1.500", german, true, 1.5}, // a lone point is the decimal point everywhere
        {L".5", english, true, 0.5},
        {L"5.", german, true, 5},
        {L"1.23,4", german, false, 0},
        {L"1,2,3", german, false, 0},
        {L"1.2.3", english, false, 0},
        {L"12,34.5", english, false, 0},
        {L"15abc", english, false, 0},
        {L"abc", german, false, 0},
        {L"1e", english, false, 0},
        {L"-", english, false, 0},
        {L".", german, false, 0},
        {L"1e999", english, false, 0},
        {L"inf", english, false, 0},
        {L"", german, false, 0},
    };
    for (const auto& c : cases) {
        const auto read = readTypedNumber(c.text, c.marks);
        SCOPED_TRACE(std::string(c.text, c.text + std::wcslen(c.text)));
        ASSERT_EQ(read.value.has_value(), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(*read.value, c.value);
            EXPECT_TRUE(read.reason.empty());
        } else {
            EXPECT_FALSE(read.reason.empty());
        }
    }
}

TEST(TypedNumberTest, RefusalNamesTheText)
{
    setenv("LC_ALL", "en_US.UTF-8", 1);
    EXPECT_EQ(readTypedNumber(L" 15abc ", NumberMarks()).reason, L"\"15abc\" is not a number");
    EXPECT_EQ(readTypedNumber(L"  ", NumberMarks()).reason, L"Please type a number");
}

TEST(TypedNumberTest, UserMarksComeFromTheLocale)
{
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(bvxsgutils::userNumberMarks().decimal, L'.');
    setenv("LC_ALL", "en_US.UTF-8", 1);
    EXPECT_EQ(bvxsgutils::userNumberMarks().decimal, L'.');
    // Installed or not, the German locale's decimal mark is the comma.
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(bvxsgutils::userNumberMarks().decimal, L',');
    EXPECT_EQ(readTypedNumber(L"1,5").value.value_or(0), 1.5);
    setenv("LC_ALL", "en_US.UTF-8", 1);
}

} // namespace
