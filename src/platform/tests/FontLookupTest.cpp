// Finding font files by face name: Windows names map to the Debian faces that stand in for
// them, characters a face lacks find a face that holds them.
#include "platform/FontLookup.h"

#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(FontLookupTest, WindowsFacesMapToDebianFaces)
{
    struct Case
    {
        const wchar_t* windows;
        const wchar_t* debian;
        const char* family;   // what fontconfig finds here
    };
    const Case cases[] = {
        {L"Arial", L"Liberation Sans", "Liberation Sans"},
        {L"ARIAL", L"Liberation Sans", "Liberation Sans"},
        {L"Times New Roman", L"Liberation Serif", "Liberation Serif"},
        {L"Century", L"C059", "C059"},
        {L"Meiryo", L"Noto Sans CJK JP", "Noto Sans CJK JP"},
        {L"Arial Unicode MS", L"Noto Sans CJK JP", "Noto Sans CJK JP"},
        {L"Myriad CAD", L"Noto Sans", "Noto Sans"},
        {L"DejaVu Sans", L"DejaVu Sans", "DejaVu Sans"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bvxsys::debianFaceName(c.windows), c.debian);
        bvxsys::FontFile found;
        ASSERT_TRUE(bvxsys::findFont(c.windows, false, false, found));
        EXPECT_EQ(found.family, c.family);
        EXPECT_FALSE(found.path.empty());
    }
}

TEST(FontLookupTest, StyleAndUnknownFacesStillFindAFile)
{
    bvxsys::FontFile bold, italic, unknown;
    ASSERT_TRUE(bvxsys::findFont(L"Arial", true, false, bold));
    ASSERT_TRUE(bvxsys::findFont(L"Arial", false, true, italic));
    EXPECT_NE(bold.path.find("Bold"), std::string::npos) << bold.path;
    EXPECT_NE(italic.path.find("Italic"), std::string::npos) << italic.path;
    EXPECT_TRUE(bvxsys::findFont(L"No Such Face 1234", false, false, unknown));
    EXPECT_FALSE(unknown.path.empty());
    // A name is a value, not a pattern: its style suffix selects nothing.
    bvxsys::FontFile pattern;
    ASSERT_TRUE(bvxsys::findFont(L"Liberation Sans:bold", false, false, pattern));
    EXPECT_EQ(pattern.path.find("Bold"), std::string::npos) << pattern.path;
}

TEST(FontLookupTest, CharacterSelectsAFaceThatHoldsIt)
{
    bvxsys::FontFile cjk, none;
    ASSERT_TRUE(bvxsys::findFont(L"Arial", false, false, cjk, U'\u65E5'));
    EXPECT_NE(cjk.family.find("CJK"), std::string::npos) << cjk.family;
    EXPECT_FALSE(bvxsys::findFont(L"Arial", false, false, none, U'\U0010FFFD'));
}

} // namespace

// With an empty font configuration nothing is listed; with the machine's, something is. A folder
// of fonts added to the process then is listed, and found by name.
TEST(FontLookupTest, AnEmptyFontConfigurationListsNoFontUntilTheProcessAddsSome)
{
    EXPECT_TRUE(bvxsys::anyFontInstalled());
    const std::string folder = ::testing::TempDir() + "/nofonts-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" << folder
                                          << "/cache</cachedir></fontconfig>\n";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("FONTCONFIG_FILE", (folder + "/fonts.conf").c_str(), 1);
        FcInitReinitialize();
        if (bvxsys::anyFontInstalled())
            ::_exit(1);
        if (bvxsys::addProcessFonts(folder + "/missing"))
            ::_exit(2);
        std::filesystem::create_directories(folder + "/own");
        std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", folder + "/own/DejaVuSans.ttf");
        if (!bvxsys::addProcessFonts(folder + "/own"))
            ::_exit(3);
        bvxsys::FontFile found;
        ::_exit(bvxsys::findFont(L"Tahoma", false, false, found) && found.family == "DejaVu Sans" ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a font listed, 2: a missing folder added, 3: no font added, 4: not found";
    std::filesystem::remove_all(folder);
}
