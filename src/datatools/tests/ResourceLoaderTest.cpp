// The language is decided once per process; every test case runs in a process of its own with a
// private settings folder, so each case sets the registry and the system language first.
#include "datatools/ResourceLoader.h"

#include "platform/Module.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>
#include "testsupport/FreshProcess.h"

#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

namespace {

using bvxsgutils::ResourceLoader;

const wchar_t* const kKey = L"Software\\Brimvex\\brimvex\\Workspace";
const wchar_t* const kSelf = L"libdatatools.so";

void setSystemLanguage(const char* locale)
{
    setenv("LC_ALL", locale, 1);
}

void setLang(const std::wstring& value)
{
    bvxsys::RegistryKey key = bvxsys::RegistryKey::open(kKey, true);
    ASSERT_TRUE(key.isValid());
    ASSERT_TRUE(key.writeText(L"Lang", value));
}

TEST(ResourceLoaderTest, RegistryLanguageIgnoresCase)
{
    // The interface language is decided once per process.
    BVX_IN_FRESH_PROCESS({
        setSystemLanguage("de_DE.UTF-8");
        setLang(L"JA");
        EXPECT_EQ(ResourceLoader::getCurrentLocale(), 1041u);
        EXPECT_EQ(ResourceLoader::getCurrentLocaleID(), L"ja");
        EXPECT_EQ(ResourceLoader::getString(kSelf, 111), L"\u30E4\u30FC\u30C9");
        EXPECT_EQ(ResourceLoader::getString(kSelf, 113), L"\u30DF\u30EB");
    });
}

TEST(ResourceLoaderTest, UnsupportedRegistryLanguageIsEnglish)
{
    // The interface language is decided once per process.
    BVX_IN_FRESH_PROCESS({
        setSystemLanguage("de_DE.UTF-8");
        setLang(L"es");
        EXPECT_EQ(ResourceLoader::getCurrentLocale(), 1033u);
        EXPECT_EQ(ResourceLoader::getCurrentLocaleID(), L"en");
        EXPECT_EQ(ResourceLoader::getString(kSelf, 112), L"miles");
    });
}

TEST(ResourceLoaderTest, EmptyRegistryValueIsEnglish)
{
    // The interface language is decided once per process.
    BVX_IN_FRESH_PROCESS({
        setSystemLanguage("ko_KR.UTF-8");
        setLang(L"");
        EXPECT_EQ(ResourceLoader::getCurrentLocaleID(), L"en");
    });
}

TEST(ResourceLoaderTest, SystemLanguageWhenNoValueAndKeyCreated)
{
    // The interface language is decided once per process.
    BVX_IN_FRESH_PROCESS({
        setSystemLanguage("de_DE.UTF-8");
        ASSERT_FALSE(bvxsys::Registry::keyExists(kKey));
        EXPECT_EQ(ResourceLoader::getCurrentLocale(), 1031u);
        EXPECT_TRUE(bvxsys::Registry::keyExists(kKey));
        EXPECT_EQ(ResourceLoader::getString(kSelf, 112), L"Meilen");
        EXPECT_EQ(ResourceLoader::getString(kSelf, 113), L"mi");
    });
}

TEST(ResourceLoaderTest, LanguageIsDecidedOnce)
{
    // The interface language is decided once per process.
    BVX_IN_FRESH_PROCESS({
        setSystemLanguage("en_US.UTF-8");
        setLang(L"ko");
        EXPECT_EQ(ResourceLoader::getString(kSelf, 111), L"\uC57C\uB4DC");
        setLang(L"fr");
        setSystemLanguage("de_DE.UTF-8");
        EXPECT_EQ(ResourceLoader::getCurrentLocaleID(), L"ko");
        EXPECT_EQ(ResourceLoader::getCurrentLocale(), 1042u);
    });
}

TEST(ResourceLoaderTest, FirstDecisionIsSharedByRacingThreads)
{
    // The interface language is decided once per process.
    BVX_IN_FRESH_PROCESS({
        setSystemLanguage("en_US.UTF-8");
        setLang(L"zh");
        std::vector<std::wstring> seen(8);
        std::vector<std::thread> threads;
        for (int i = 0; i < 8; ++i)
            threads.emplace_back([&seen, i] { seen[i] = ResourceLoader::getCurrentLocaleID(); });
        for (auto& t : threads)
            t.join();
        EXPECT_EQ(std::set<std::wstring>(seen.begin(), seen.end()), std::set<std::wstring>{L"zh"});
        EXPECT_EQ(ResourceLoader::getCurrentLocale(), 2052u);
        // The Chinese table keeps the English names of yard, mile and mil.
        EXPECT_EQ(ResourceLoader::getString(kSelf, 111), L"yards");
        EXPECT_EQ(ResourceLoader::getString(kSelf, 113), L"mils");
        EXPECT_EQ(ResourceLoader::getString(kSelf, 105), L"mm");
    });
}

TEST(ResourceLoaderTest, DateLanguageIgnoresTheRegistry)
{
    // The interface language is decided once per process.
    BVX_IN_FRESH_PROCESS({
        setSystemLanguage("ko_KR.UTF-8");
        setLang(L"de");
        EXPECT_EQ(ResourceLoader::getCurrentLocaleForDate(), 1042u);
        EXPECT_EQ(ResourceLoader::getCurrentLocale(), 1031u);
        // Asked afresh each time.
        setSystemLanguage("C");
        EXPECT_EQ(ResourceLoader::getCurrentLocaleForDate(), 1033u);
    });
}

TEST(ResourceLoaderTest, ModulesNotLoadedAndMissingStrings)
{
    // The interface language is decided once per process.
    BVX_IN_FRESH_PROCESS({
        setSystemLanguage("fr_FR.UTF-8");
        setLang(L"de");
        // A module that is not loaded: this library's own table, in the system language.
        EXPECT_EQ(ResourceLoader::getString(L"libnotloaded.so", 112), L"miles");
        EXPECT_EQ(ResourceLoader::getString(L"datatools.dll", 102), L"m");
        EXPECT_EQ(ResourceLoader::getString(L"libnotloaded.so", 9999), L"");
        // A loaded module without the id.
        EXPECT_EQ(ResourceLoader::getString(kSelf, 9999), L"");
        EXPECT_EQ(ResourceLoader::getString(kSelf, 101), L"");
        EXPECT_EQ(ResourceLoader::getString(kSelf, 114), L"\u00B0");

        const bvxsys::Module self = bvxsys::Module::findLoaded(std::string("libdatatools.so"));
        ASSERT_FALSE(self.isNull());
        EXPECT_EQ(ResourceLoader::loadString(104, self), L"mikrom");
        EXPECT_EQ(ResourceLoader::loadString(104, bvxsys::Module()), L"microm");
        EXPECT_EQ(ResourceLoader::loadString(-1, self), L"");
    });
}

} // namespace
