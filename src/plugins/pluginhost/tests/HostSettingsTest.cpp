#include "HostSettings.h"
#include "TextHelpers.h"

#include <gtest/gtest.h>

using namespace bvxhost;

TEST(HostSettings, LinksAndAddressesAreCheckedBeforeUse)
{
    EXPECT_TRUE(isWebLink(L"https://example.com/download?x=1"));
    EXPECT_TRUE(isWebLink(L"HTTP://example.com"));
    for (const wchar_t* bad : {L"file:///usr/bin/xterm", L"/usr/bin/xterm", L"javascript:alert(1)", L"https://",
                               L"https:///x", L"https://a b", L"smb://server/share", L""})
        EXPECT_FALSE(isWebLink(bad)) << bad;
    EXPECT_EQ(mailAddress(L"support@example.com"), L"support@example.com");
    for (const wchar_t* bad : {L"support", L"a@b@c", L"-x@example.com", L"a@example.com?cc=b@example.com",
                               L"a b@example.com", L"a@example.com&body=x"})
        EXPECT_EQ(mailAddress(bad), L"") << bad;
}

TEST(TextHelpers, NumbersAndVersions)
{
    EXPECT_EQ(parseInt64(L"  42abc").value_or(0), 42);
    EXPECT_EQ(parseInt64(L"-1").value_or(0), -1);
    EXPECT_FALSE(parseInt64(L"abc"));
    EXPECT_FALSE(parseInt64(L"99999999999999999999"));
    EXPECT_EQ(formatInt64(-1), L"-1");
    EXPECT_EQ(formatInt64(1767225600), L"1767225600");
    const Version v = parseVersion(L"1.10.0.7");
    EXPECT_EQ(versionText(v), L"1.10.0.7");
    EXPECT_EQ(versionText(v, true), L"1.10");
    EXPECT_EQ(versionText(parseVersion(L"2.x.5")), L"2.0.5.0");
    EXPECT_TRUE(isNewer(parseVersion(L"1.10.0.0"), parseVersion(L"1.9.0.0")));
    EXPECT_FALSE(isNewer(parseVersion(L"2.0.0.0"), parseVersion(L"2.0.0.0")));
    EXPECT_FALSE(isNewer(parseVersion(L"1.9.9.9"), parseVersion(L"2.0.0.0")));
}
