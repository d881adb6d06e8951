#include "platform/TextCodec.h"

#include <gtest/gtest.h>

using namespace bvxsys;

TEST(TextCodec, Utf8RoundTripsEveryPlane)
{
    const std::wstring text = L"A\u00e9\u20ac\u30de\U0001F600\u0000z";
    const std::wstring withNul(text.c_str(), text.size() + 2); // keeps the embedded NUL
    const std::string utf8 = toUtf8(withNul);
    EXPECT_EQ(fromUtf8(utf8), withNul);
    EXPECT_EQ(toUtf8(L"\u00e9"), "\xC3\xA9");
    EXPECT_EQ(toUtf8(L"\U0001F600"), "\xF0\x9F\x98\x80");
    EXPECT_TRUE(isValidUtf8(utf8));
}

TEST(TextCodec, InvalidUtf8BecomesReplacementCharacters)
{
    struct Case {
        const char* bytes;
        std::wstring expected;
    } cases[] = {
        {"a\xFF" "b", L"a\uFFFDb"},             // byte that never starts a sequence
        {"\xC0\xAF", L"\uFFFD\uFFFD"},          // overlong lead bytes
        {"\xE0\x80\xAF", L"\uFFFD"},            // overlong three-byte form
        {"\xED\xA0\x80", L"\uFFFD"},            // encoded surrogate
        {"\xF4\x90\x80\x80", L"\uFFFD"},        // above U+10FFFF
        {"\xE2\x82", L"\uFFFD"},                // cut-off sequence at the end
        {"\xE2\x82x", L"\uFFFDx"},              // cut-off sequence before ASCII
        {"\x80", L"\uFFFD"},                    // lone continuation byte
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fromUtf8(c.bytes), c.expected) << c.bytes;
        EXPECT_FALSE(isValidUtf8(c.bytes)) << c.bytes;
    }
    EXPECT_TRUE(isValidUtf8("\xEF\xBF\xBD")); // U+FFFD spelled out is fine
}

TEST(TextCodec, InvalidWideValuesBecomeReplacementCharacters)
{
    const std::wstring bad = {wchar_t(0xD800), wchar_t(0x110000), L'x'};
    EXPECT_EQ(toUtf8(bad), "\xEF\xBF\xBD\xEF\xBF\xBDx");
    EXPECT_EQ(toUtf16(bad), (std::u16string{0xFFFD, 0xFFFD, u'x'}));
}

TEST(TextCodec, Utf16SurrogatePairsAndUnitCounts)
{
    const std::wstring text = L"a\U0001F600\u00e9";
    const std::u16string u16 = toUtf16(text);
    EXPECT_EQ(u16, (std::u16string{u'a', 0xD83D, 0xDE00, 0x00E9}));
    EXPECT_EQ(utf16Length(text), 4u);
    EXPECT_EQ(fromUtf16(u16), text);
    // Lone surrogates in UTF-16 input, at the end and in the middle.
    EXPECT_EQ(fromUtf16(std::u16string{u'a', 0xD83D}), L"a\uFFFD");
    EXPECT_EQ(fromUtf16(std::u16string{0xDE00, u'b'}), L"\uFFFDb");
}
