#include "HostTestSupport.h"
#include "UpdateCheck.h"

#include "platform/DataFolder.h"
#include "platform/Registry.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

using namespace bvxhost;
using hosttest::localNoon;

namespace {

std::optional<std::wstring> stamp(int y, int m, int d)
{
    return std::to_wstring(localNoon(y, m, d));
}

} // namespace

TEST(UpdateCheck, IntervalsAndDueDatesCountMonthsAsThirtyDays)
{
    const std::optional<std::wstring> none;
    struct Case {
        const char* what;
        std::optional<std::wstring> last;
        std::optional<std::wstring> days;
        bool listExists;
        std::int64_t now;
        bool due;
    } cases[] = {
        {"30 days, 20 elapsed", stamp(2026, 3, 1), L"30", true, localNoon(2026, 3, 21), false},
        {"30 days, 1 Mar to 1 Apr", stamp(2026, 3, 1), L"30", true, localNoon(2026, 4, 1), true},
        {"31 Jan to 1 Mar counts 30", stamp(2026, 1, 31), L"30", true, localNoon(2026, 3, 1), true},
        {"year wrap: 20 Dec to 10 Jan is 20", stamp(2025, 12, 20), L"15", true, localNoon(2026, 1, 10), true},
        {"year wrap: 20 Dec to 3 Jan is 13", stamp(2025, 12, 20), L"15", true, localNoon(2026, 1, 3), false},
        {"-1 is Never", stamp(2020, 1, 1), L"-1", true, localNoon(2026, 1, 1), false},
        {"Never even without a list", none, L"-1", false, localNoon(2026, 1, 1), false},
        {"0 reads 15: 14 days", stamp(2026, 5, 1), L"0", true, localNoon(2026, 5, 15), false},
        {"0 reads 15: 15 days", stamp(2026, 5, 1), L"0", true, localNoon(2026, 5, 16), true},
        {"abc reads 15", stamp(2026, 5, 1), L"abc", true, localNoon(2026, 5, 16), true},
        {"missing reads 15", stamp(2026, 5, 1), none, true, localNoon(2026, 5, 10), false},
        {"no refresh yet", none, L"60", true, localNoon(2026, 5, 10), true},
        {"a date that is no number", std::wstring(L"soon"), L"60", true, localNoon(2026, 5, 10), true},
        {"no list file", stamp(2026, 5, 9), L"60", false, localNoon(2026, 5, 10), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isUpdateDue(c.last, c.days, c.listExists, c.now), c.due) << c.what;
    EXPECT_EQ(updateInterval(std::wstring(L" 30 days")), 30);
}

TEST(UpdateCheck, StoresTheDateOnlyAfterAWholeDownload)
{
    bvxsys::RegistryKey key = bvxsys::RegistryKey::open(kWorkspaceKey, true);
    key.writeText(L"UpdateDays", L"30");
    const std::int64_t t = localNoon(2026, 6, 1);
    hosttest::FixedClock clock(t);
    int calls = 0;
    // No list yet: due; a failed fetch writes nothing, so the next one tries again.
    EXPECT_FALSE(checkForUpdate([&](const std::wstring&) { return ++calls, false; }));
    EXPECT_FALSE(key.readText(L"UpdateDate"));
    std::wstring target;
    EXPECT_TRUE(checkForUpdate([&](const std::wstring& path) {
        ++calls;
        target = path;
        bvxsys::ensureUserDataFolder();
        std::ofstream(bvxsys::toUtf8(path)) << "<Products/>";
        return true;
    }));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(target, localProductList());
    EXPECT_EQ(key.readText(L"UpdateDate").value_or(L""), std::to_wstring(t));
    // Not due again the same day; due once the list is gone.
    EXPECT_FALSE(checkForUpdate([&](const std::wstring&) { return ++calls, true; }));
    EXPECT_EQ(calls, 2);
    std::filesystem::remove(bvxsys::toUtf8(target));
    EXPECT_TRUE(checkForUpdate([&](const std::wstring&) { return ++calls, true; }));
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(productListToRead().substr(productListToRead().size() - 12), L"products.xml");
}
