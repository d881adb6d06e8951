#include "framework/LangLibrary.h"

#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// A program folder with a "lang.txt" and the given library files below "Lang/".
class LangLibraryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::path(std::getenv("BVX_TEST_SCRATCH")) / "prog";
        fs::remove_all(m_dir);   // nothing left by an earlier test of the same process
        fs::create_directories(m_dir);
    }
    void langTxt(const std::string& text) { std::ofstream(m_dir / "lang.txt") << text; }
    void library(const std::string& rel)
    {
        fs::create_directories((m_dir / "Lang" / rel).parent_path());
        std::ofstream(m_dir / "Lang" / rel) << "x";
    }
    std::wstring folder() const { return bvxsys::fromUtf8(m_dir.string() + "/"); }
    std::wstring path(const std::string& rel) const { return folder() + bvxsys::fromUtf8("Lang/" + rel); }

    fs::path m_dir;
};

} // namespace

TEST_F(LangLibraryTest, ListedCodeIsMatchedIgnoringCaseAndMissingFilesAreSkipped)
{
    library("DE_de/resbrimvex.so");
    library("fr_FR/resbrimvex.so");
    library("en/resbrimvex.so");
    langTxt("ja_JP\r\nfr_fr\nde_DE\nDE_de\n");   // de_DE listed but its folder is missing
    EXPECT_EQ(bvxui::LangLibrary::choose(folder(), L"de_DE", L"resbrimvex.so"), path("DE_de/resbrimvex.so"));
    // The folder is named by the listed line, and folder names are case-sensitive here.
    EXPECT_EQ(bvxui::LangLibrary::choose(folder(), L"FR_FR", L"resbrimvex.so"), path("en/resbrimvex.so"));
    EXPECT_EQ(bvxui::LangLibrary::choose(folder(), L"ja_JP", L"resbrimvex.so"), path("en/resbrimvex.so"));
}

TEST_F(LangLibraryTest, FallBackLoadsOnlyTheNamedEnglishLibrary)
{
    library("en/aaa_first.so");
    EXPECT_EQ(bvxui::LangLibrary::choose(folder(), L"de_DE", L"resbrimvex.so"), L"")
        << "another library of the folder is never taken";
    library("en/resguitools.so");
    EXPECT_EQ(bvxui::LangLibrary::choose(folder(), L"de_DE", L"resguitools.so"), path("en/resguitools.so"))
        << "a missing lang.txt behaves like one without a match";
}

TEST_F(LangLibraryTest, EmptyCodeAndPathLikeLinesLoadNothingOfTheirs)
{
    library("en/resbrimvex.so");
    EXPECT_EQ(bvxui::LangLibrary::choose(folder(), L"", L"resbrimvex.so"), L"");
    library("de_DE/resbrimvex.so");
    langTxt("../Lang/de_DE\n");
    EXPECT_EQ(bvxui::LangLibrary::choose(folder(), L"../Lang/de_DE", L"resbrimvex.so"), path("en/resbrimvex.so"));
}

TEST(LangLibraryInstance, WithoutLangFolderBothLoadersHoldNothing)
{
    EXPECT_TRUE(bvx::HINSTANCE(bvxui::ResLoader::instance()).isNull());
    EXPECT_TRUE(bvx::HINSTANCE(bvxui::GUIResLoader::instance()).isNull());
    EXPECT_EQ(&bvxui::ResLoader::instance(), &bvxui::ResLoader::instance());
}
