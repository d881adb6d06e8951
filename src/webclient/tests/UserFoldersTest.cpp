#include "webclient/SecretStore.h"
#include "webclient/ServiceSettings.h"
#include "webclient/UserInfo.h"
#include "webclient/WebClientUtils.h"

#include "platform/DataFolder.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace bvxweb;
namespace fs = std::filesystem;

namespace {

std::wstring data()
{
    return bvxsys::fromUtf8(bvxsys::userDataFolder());
}

fs::perms permsOf(const std::wstring& path)
{
    return fs::status(bvxsys::toUtf8(path)).permissions() & fs::perms::all;
}

} // namespace

TEST(UserFolders, AUserNameNamesOneFolderOrNone)
{
    struct Case {
        const wchar_t* name;
        bool plain;
    } cases[] = {{L"ann@example.com", true}, {L"a b.c", true}, {L"", false}, {L".", false}, {L"..", false},
                 {L"../x@y.z", false}, {L"a/b@c.d", false}, {L"a\\b@c.d", false}, {L"a\nb", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(isPlainName(c.name), c.plain) << bvxsys::toUtf8(c.name);
        const UserInfo user(c.name, L"id");
        EXPECT_EQ(user.getHomeDirectory().empty(), !c.plain);
        EXPECT_EQ(Directories::GetUserDirectoryDetails(c.name, L"").empty(), !c.plain);
    }
    EXPECT_EQ(Directories::GetUserDirectoryDetails(L"ann@example.com", L"/../x"), L"");
    EXPECT_FALSE(fs::exists(fs::path(bvxsys::userDataFolder()).parent_path() / "x"));
}

TEST(UserFolders, PathsBelowHomeArePrivate)
{
    const UserInfo user(L"ann@example.com", L"U1");
    const std::wstring home = data() + L"/ann@example.com";
    EXPECT_EQ(user.getAuthFilePath(), home + L"/authkey");
    EXPECT_EQ(permsOf(home), fs::perms::owner_all);
    EXPECT_EQ(user.getNotifFilePath(), home + L"/notif");
    EXPECT_EQ(user.getDownloadDirectory(0), home + L"/Download/");
    EXPECT_FALSE(fs::exists(bvxsys::toUtf8(home + L"/Download")));
    EXPECT_EQ(user.getImageDirectory(1), home + L"/images/");
    EXPECT_EQ(permsOf(home + L"/images"), fs::perms::owner_all);

    UserInfo copy = user;
    copy.cleanup();
    EXPECT_EQ(copy.name + copy.id, L"");
    EXPECT_EQ(copy.home, home);
}

TEST(UserFolders, UserDirectorySettingAndItsDefault)
{
    // Unset: the data folder, stored; its last component already is the program's name.
    EXPECT_EQ(Directories::GetUserDirectoryDetails(L"ann@example.com", L""), data() + L"/ann@example.com");
    std::wstring stored;
    EXPECT_EQ(WebClientUtils::readPreferences(kTolvaKey, value::kUserDirectory, stored), 0);
    EXPECT_EQ(stored, data());

    // Another existing folder gets "/Brimvex"; one ending in BRIMVEX is used as it is.
    const std::wstring other = data() + L"/elsewhere";
    fs::create_directories(bvxsys::toUtf8(other + L"/BRIMVEX"));
    WebClientUtils::writePreferences(kTolvaKey, value::kUserDirectory, other, PrefText);
    EXPECT_EQ(Directories::GetUserDirectoryDetails(L"ann@example.com", L"/Download"),
              other + L"/Brimvex/ann@example.com/Download");
    EXPECT_TRUE(fs::is_directory(bvxsys::toUtf8(other + L"/Brimvex/ann@example.com/Download")));
    WebClientUtils::writePreferences(kTolvaKey, value::kUserDirectory, other + L"/BRIMVEX", PrefText);
    EXPECT_EQ(Directories::GetUserDirectoryDetails(L"bo@x.y", L""), other + L"/BRIMVEX/bo@x.y");

    // A folder that is gone is replaced by the default.
    WebClientUtils::writePreferences(kTolvaKey, value::kUserDirectory, data() + L"/gone", PrefText);
    EXPECT_EQ(Directories::GetUserDirectoryDetails(L"bo@x.y", L""), data() + L"/bo@x.y");
}

TEST(UserFolders, ExistenceZipProbeAndNotifications)
{
    const std::wstring folder = data() + L"/probe";
    fs::create_directories(bvxsys::toUtf8(folder));
    EXPECT_EQ(Directories::DoesFileExist(folder, true), 0) << "empty folder";
    const std::wstring file = folder + L"/model.zip";
    std::ofstream(bvxsys::toUtf8(file)) << "PK contents";
    EXPECT_EQ(Directories::DoesFileExist(folder, true), 1);
    EXPECT_EQ(Directories::DoesFileExist(file, true), 0) << "a file is no folder";
    EXPECT_EQ(Directories::DoesFileExist(file, false), 1);
    EXPECT_EQ(Directories::DoesFileExist(folder + L"/none/x", false), 0);

    EXPECT_EQ(Directories::canCreateZip(file), 1);
    std::ifstream in(bvxsys::toUtf8(file));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "PK contents") << "the probe never truncates";
    EXPECT_EQ(Directories::canCreateZip(folder + L"/new.zip"), 1);
    EXPECT_EQ(Directories::canCreateZip(folder + L"/none/new.zip"), 0);

    // Notifications of the stored user; without one the data folder's own "notif".
    setSecretStore(makeSessionSecretStore());
    EXPECT_EQ(WebClientUtils::clearNotifications(), 0);
    WebClientUtils::writePreferences(kTolvaKey, value::kUserName, L"ann@example.com", PrefText);
    const UserInfo user(L"ann@example.com", L"");
    std::ofstream(bvxsys::toUtf8(user.getNotifFilePath())) << "[{\"MSG\":\"hi\"}]";
    EXPECT_EQ(WebClientUtils::clearNotifications(), 1);
    EXPECT_EQ(fs::file_size(bvxsys::toUtf8(user.getNotifFilePath())), 0u);
    WebClientUtils::writePreferences(kTolvaKey, value::kUserName, L"../ann@example.com", PrefText);
    EXPECT_EQ(WebClientUtils::clearNotifications(), 0);
    setSecretStore(nullptr);
}
