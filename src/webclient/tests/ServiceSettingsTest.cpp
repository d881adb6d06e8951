#include "webclient/Connection.h"
#include "webclient/ServiceSettings.h"

#include <gtest/gtest.h>

using namespace bvxweb;

TEST(ServiceSettings, OnlyHttpsOrLoopbackHttpAddressesAreUsed)
{
    struct Case {
        const wchar_t* address;
        bool allowed;
    } cases[] = {
        {L"https://service.example.com/", true},
        {L"HTTPS://service.example.com", true},
        {L"https://service.example.com:8443/api", true},
        {L"http://127.0.0.1:4711/", true},
        {L"http://127.0.0.1", true},
        {L"http://service.example.com/", false},
        {L"http://127.0.0.1.example.com/", false},
        {L"http://127.0.0.1@example.com/", false},
        {L"https://user:pw@service.example.com/", false},
        {L"https://service.example.com:0/", false},
        {L"https://service.example.com:99999/", false},
        {L"https://service.example.com:/", false},
        {L"https:///path", false},
        {L"https://service.example.com?x=1", false},
        {L"https://service .example.com/", false},
        {L"https://service.example.com/\n", false},
        {L"ftp://service.example.com/", false},
        {L"file:///etc/passwd", false},
        {L"", false},
    };
    for (const Case& c : cases) {
        std::wstring why;
        EXPECT_EQ(isAllowedServiceAddress(c.address, &why), c.allowed) << std::string(c.address, c.address + wcslen(c.address));
        EXPECT_EQ(why.empty(), c.allowed);
    }
}

TEST(ServiceSettings, UnsetSettingsLeaveTheServiceUnconfigured)
{
    EXPECT_FALSE(APIUtils::isConfigured());
    EXPECT_EQ(APIUtils::rootUrl(), L"");
    EXPECT_EQ(APIUtils::apiId(), L"desktop");

    ASSERT_TRUE(setServiceSetting(setting::kServiceUrl, L"https://service.example.com"));
    EXPECT_FALSE(APIUtils::isConfigured()) << "no API key yet";
    ASSERT_TRUE(setServiceSetting(setting::kApiKey, L"abc-defg-hijk-lmnopqrs-tuvwx-yz0"));
    EXPECT_TRUE(APIUtils::isConfigured());
    EXPECT_EQ(APIUtils::rootUrl(), L"https://service.example.com/");

    // Trailing slashes as each address is used; a refused address reads as unset.
    ASSERT_TRUE(setServiceSetting(setting::kNotificationUrl, L"https://notify.example.com//"));
    EXPECT_EQ(APIUtils::notificationUrl(), L"https://notify.example.com");
    ASSERT_TRUE(setServiceSetting(setting::kWebSiteUrl, L"http://site.example.com"));
    EXPECT_EQ(APIUtils::webSiteUrl(), L"");
    ASSERT_TRUE(setServiceSetting(setting::kServiceUrl, L"http://service.example.com/"));
    EXPECT_FALSE(APIUtils::isConfigured());

    // Any other value of the key reads through the same reader.
    ASSERT_TRUE(setServiceSetting(setting::kSupportEmail, L"support@example.com"));
    EXPECT_EQ(serviceSetting(setting::kSupportEmail), L"support@example.com");
    EXPECT_EQ(serviceSetting(setting::kSalesEmail), L"");
}

TEST(ServiceSettings, ConnectionTestAsksTheProbe)
{
    setConnectionProbe([] { return false; });
    EXPECT_EQ(isInternetConnected(), bvx::NoConnection);
    setConnectionProbe([] { return true; });
    EXPECT_EQ(isInternetConnected(), bvx::Success);
    setConnectionProbe(nullptr);
    EXPECT_EQ(isInternetConnected(), hasNetworkInterface() ? bvx::Success : bvx::NoConnection);
}
