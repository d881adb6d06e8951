#include "datatools/FontUtils.h"
#include "datatools/InfoUtils.h"

#include "data/Font.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>
#include "testsupport/FreshProcess.h"

#include <cmath>
#include <limits>

namespace {

using bvxsg::SCInfo;
using bvxsgutils::InfoUtils;

SCInfo::UNITS unit(int u)
{
    return static_cast<SCInfo::UNITS>(u);
}

TEST(InfoUtilsTest, MeterToUnitFactors)
{
    const struct
    {
        int unit;
        float factor;
    } cases[] = {{0, 1.f}, {1, 1e9f}, {2, 1e6f}, {3, 1000.f}, {4, 100.f}, {5, 10.f}, {6, 0.001f},
                 {7, 39.370079f}, {8, 3.2808399f}, {9, 1.0936133f}, {10, 0.0006213712f},
                 {11, 39370.078f}, {12, 1.f}, {13, 0.017453292f}, {-1, 1.f}, {14, 1.f}};
    for (const auto& c : cases)
        EXPECT_EQ(InfoUtils::getMeterToUnitFactor(unit(c.unit)), c.factor) << c.unit;
}

TEST(InfoUtilsTest, ToleranceBands)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float size;
        float tolerance;
    } cases[] = {
        {1.001f, 1e-11f}, {1000.f, 1e-11f}, {1.0f, 1e-8f}, {0.999f, 1e-10f},
        {0.1f, 1e-10f},       // the float lies just above the double 0.1
        {0.05f, 1e-11f},
        {0.01f, 1e-12f},      // the float lies just below the double 0.01
        {0.005f, 1e-12f}, {0.0005f, 1e-13f}, {0.00005f, 1e-14f},
        {0.00001f, 1e-8f}, {0.f, 1e-8f}, {-5.f, 1e-8f}, {nan, 1e-8f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InfoUtils::calculateTolerence(c.size), c.tolerance) << c.size;
}

TEST(InfoUtilsTest, UnitNamesInEnglish)
{
    setenv("LC_ALL", "en_US.UTF-8", 1);
    const wchar_t* names[] = {L"m", L"nm", L"microm", L"mm", L"cm", L"dm", L"km", L"in",
                              L"ft", L"yards", L"miles", L"mils", L"\u00B0", L"rad"};
    for (int u = 0; u < 14; ++u)
        EXPECT_EQ(InfoUtils::getUnitName(unit(u)), names[u]) << u;
    EXPECT_EQ(InfoUtils::getUnitName(unit(99)), L"m");
    EXPECT_EQ(InfoUtils::getUnitName(unit(-1)), L"m");
}

TEST(InfoUtilsTest, UnitNamesForAGermanUser)
{
    // The interface language is decided once per process.
    BVX_IN_FRESH_PROCESS({
        setenv("LC_ALL", "en_US.UTF-8", 1);
        bvxsys::RegistryKey key = bvxsys::RegistryKey::open(L"Software\\Brimvex\\brimvex\\Workspace");
        ASSERT_TRUE(key.writeText(L"Lang", L"de"));
        EXPECT_EQ(InfoUtils::getUnitName(SCInfo::UNIT_MIL), L"mi");
        EXPECT_EQ(InfoUtils::getUnitName(SCInfo::UNIT_MILE), L"Meilen");
        EXPECT_EQ(InfoUtils::getUnitName(SCInfo::UNIT_MICROMETER), L"mikrom");
        EXPECT_EQ(InfoUtils::getUnitName(SCInfo::UNIT_MILLIMETER), L"mm");
    });
}

TEST(InfoUtilsTest, FontDefaultSetsOnlyTheFace)
{
    bvxsg::Font font;
    font.size = 24;
    font.charSet = 128;
    font.attributes = bvxsg::Font::ITALIC;
    font.setName(L"Courier");
    font.setPath(L"/fonts/x.ttf");
    bvxsgutils::FontUtils::setDefault(&font);
    EXPECT_STREQ(font.name(), L"Arial");
    EXPECT_EQ(font.size, 24);
    EXPECT_EQ(font.charSet, 128);
    EXPECT_EQ(font.attributes, bvxsg::Font::ITALIC);
    EXPECT_STREQ(font.path(), L"/fonts/x.ttf");
    bvxsgutils::FontUtils::setDefault(nullptr);
}

} // namespace
