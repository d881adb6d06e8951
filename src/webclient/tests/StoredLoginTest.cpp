#include "webclient/SecretStore.h"
#include "webclient/ServiceSettings.h"
#include "webclient/WebClientUtils.h"

#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

using namespace bvxweb;

namespace {

std::string storeText()
{
    std::ifstream in(bvxsys::Registry::storeFile(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(SecretStore, WithoutASecretServiceSecretsLastForTheSession)
{
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("XDG_RUNTIME_DIR");
    const auto store = makeDesktopSecretStore();
    EXPECT_FALSE(store->lookup(L"userAuthKey"));
    EXPECT_TRUE(store->store(L"userAuthKey", L"id-\u00e9-42"));
    EXPECT_EQ(store->lookup(L"userAuthKey").value_or(L"-"), L"id-\u00e9-42");
    EXPECT_TRUE(store->store(L"userAuthKey", L"id-43"));
    EXPECT_EQ(store->lookup(L"userAuthKey").value_or(L"-"), L"id-43");
    EXPECT_TRUE(store->remove(L"userAuthKey"));
    EXPECT_FALSE(store->lookup(L"userAuthKey"));
    EXPECT_EQ(storeText().find("id-43"), std::string::npos);
}

TEST(StoredLogin, TheUserIdGoesToTheSecretStoreAndNeverToTheSettingsFile)
{
    const auto store = makeSessionSecretStore();
    setSecretStore(store);
    WebClientUtils::writePreferences(kTolvaKey, value::kUserName, L"ann@example.com", PrefText);
    ASSERT_TRUE(WebClientUtils::storeUserId(L"U-1234"));
    WebClientUtils::writePreferences(kTolvaKey, value::kUserRemember, L"1", PrefBinary);

    std::wstring name, id;
    WebClientUtils::getActiveUser(name, id);
    EXPECT_EQ(name, L"ann@example.com");
    EXPECT_EQ(id, L"U-1234");
    EXPECT_EQ(store->lookup(value::kUserAuthKey).value_or(L""), L"U-1234");
    EXPECT_EQ(storeText().find("U-1234"), std::string::npos);

    // "userRemember" is the UTF-16LE text "1" with its NUL.
    const auto bytes = bvxsys::RegistryKey::open(kTolvaKey, false).readBinary(value::kUserRemember);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{'1', 0, 0, 0}));
    EXPECT_TRUE(WebClientUtils::isLoginRemembered());
    WebClientUtils::writePreferences(kTolvaKey, value::kUserRemember, L"0", PrefBinary);
    EXPECT_FALSE(WebClientUtils::isLoginRemembered());

    WebClientUtils::clearStoredLogin();
    WebClientUtils::getActiveUser(name, id);
    EXPECT_EQ(name, L"");
    EXPECT_EQ(id, L"");
    std::wstring left = L"unchanged";
    EXPECT_EQ(WebClientUtils::readPreferences(kTolvaKey, value::kUserRemember, left), 2);
    EXPECT_EQ(left, L"unchanged");
    setSecretStore(nullptr);
}

TEST(StoredLogin, LongTextsAreStoredWhole)
{
    const std::wstring longName = std::wstring(300, L'a') + L"@example.com";
    GenUtils::writePreferences(value::kUserName, longName, PrefText);
    std::wstring back;
    EXPECT_EQ(WebClientUtils::readPreferences(kTolvaKey, value::kUserName, back), 0);
    EXPECT_EQ(back, longName);
}

TEST(WebClientUtils, TextHelpers)
{
    EXPECT_EQ(WebClientUtils::createToken(L"id", L""), (std::vector<std::wstring>{L"id", L""}));
    const std::wstring narrowed = WebClientUtils::getString(L"a\u00ff\u0100b");
    EXPECT_EQ(narrowed, std::wstring(L"a\u00ff\0b", 4));
    EXPECT_EQ(WebClientUtils::getString(nullptr), L"");
}
