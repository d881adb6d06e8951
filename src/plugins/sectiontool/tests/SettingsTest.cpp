// The section colours and transparency in the settings store: a new user keeps the built-in
// values (and gets the key), colours are packed by truncation, the transparency text is read
// in the C locale whatever the user's, keeps its exact value, and anything but a number in 0..1
// is ignored. Also the settings page's own logic.
#include "SectionSettings.h"
#include "SettingsPageLogic.h"

#include "platform/Registry.h"
#include "rendermodel/Settings.h"
#include "testsupport/CommaLocale.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

using bvxsection::kSettingsKey;

TEST(SectionSettings, ANewUserKeepsTheBuiltInValuesAndGetsTheKey)
{
    ASSERT_FALSE(bvxsys::Registry::keyExists(kSettingsKey));
    bvxgl::Settings settings;
    const bvxgl::Settings before;
    bvxsection::readSectionSettings(settings);
    EXPECT_TRUE(bvxsys::Registry::keyExists(kSettingsKey));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(settings.capColor[i], before.capColor[i]);
        EXPECT_EQ(settings.clipPlaneColor[i], before.clipPlaneColor[i]);
        EXPECT_EQ(settings.profileColor[i], before.profileColor[i]);
        EXPECT_EQ(settings.borderColor[i], before.borderColor[i]);
    }
}

TEST(SectionSettings, ColoursArePackedByTruncationAndReadBack)
{
    bvxgl::Settings settings;
    settings.clipPlaneColor = bvxmath::Tuple<float, 4>(1.0f, 0.999f, 0.0f, 0.25f);
    settings.capColor = bvxmath::Tuple<float, 4>(0.5f, 0.25f, 1.0f, 1.0f);
    bvxsection::writeSectionSettings(settings);
    const auto key = bvxsys::RegistryKey::open(kSettingsKey, false);
    EXPECT_EQ(key.readNumber(L"PlaneColor").value_or(0), 0x00FEFFu);
    EXPECT_EQ(key.readNumber(L"CapColor").value_or(0), 0xFF3F7Fu);
    EXPECT_EQ(key.readText(L"PlaneTransparency").value_or(L""), L"0.25");

    bvxgl::Settings read;
    bvxsection::readSectionSettings(read);
    EXPECT_NEAR(read.clipPlaneColor[1], 254.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(read.clipPlaneColor[3], 0.25f);
    EXPECT_FLOAT_EQ(read.clipPlanePickedColor[3], 0.25f);
    EXPECT_EQ(read.clipPlanePickedColor[0], bvxgl::Settings().clipPlanePickedColor[0]);  // keeps its own colour
}

TEST(SectionSettings, TheTransparencyTextIsReadInTheCLocaleAndGarbageIsIgnored)
{
    const bool comma = bvxtest::useCommaLocale();
    struct Case { const wchar_t* stored; float alpha; };
    const Case cases[] = {{L"0.50", 0.5f}, {L" 0.75 ", 0.75f}, {L"1.00", 1.0f}, {L"0,50", 0.3f}, {L"abc", 0.3f},
                          {L"1.5", 0.3f},  {L"-0.1", 0.3f},  {L"0.5x", 0.3f}, {L"", 0.3f}, {L"nan", 0.3f}};
    for (const Case& k : cases) {
        auto key = bvxsys::RegistryKey::open(kSettingsKey, true);
        key.writeText(L"PlaneTransparency", k.stored);
        key.writeNumber(L"PlaneColor", 0x00336699u);
        bvxgl::Settings settings;
        bvxsection::readSectionSettings(settings);
        EXPECT_FLOAT_EQ(settings.clipPlaneColor[3], k.alpha) << k.stored << (comma ? " (comma locale)" : "");
        EXPECT_FLOAT_EQ(settings.clipPlanePickedColor[3], k.alpha) << k.stored;
        EXPECT_NEAR(settings.clipPlaneColor[0], 0x99 / 255.0f, 1e-6f);
    }
    // Written in the C locale too.
    bvxgl::Settings settings;
    settings.clipPlaneColor[3] = 0.5f;
    bvxsection::writeSectionSettings(settings);
    EXPECT_EQ(bvxsys::RegistryKey::open(kSettingsKey, false).readText(L"PlaneTransparency").value_or(L""), L"0.50");
    std::setlocale(LC_ALL, "C");
}

TEST(SectionSettingsPage, SliderEditAndDefaultFollowEachOtherAndApply)
{
    auto settings = std::make_shared<bvxgl::Settings>();
    bvxsection::SettingsPageLogic page(settings);
    EXPECT_EQ(page.slider(), 70);  // 1 - 0.3
    EXPECT_EQ(page.editText(), L"0.70");

    page.sliderMoved(30);
    EXPECT_EQ(page.editText(), L"0.30");
    struct Typed { const wchar_t* text; int slider; };
    for (const Typed t : {Typed{L"0.5", 50}, Typed{L"0.505", 50}, Typed{L"0.29", 29}, Typed{L"7", 100},
                          Typed{L"abc", 100}, Typed{L"-1", 0}, Typed{L"0.30", 30}}) {
        page.editChanged(t.text);
        EXPECT_EQ(page.slider(), t.slider) << t.text;
        EXPECT_EQ(page.editText(), t.text);  // never rewritten while typing
    }
    // A decimal comma where it is the user's mark; a half-read text moves nothing.
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    page.editChanged(L"0,25");
    EXPECT_EQ(page.slider(), 25);
    page.editChanged(L"0,25x");
    EXPECT_EQ(page.slider(), 25);
    setenv("LC_ALL", "en_US.UTF-8", 1);
    page.editChanged(L"0.30");

    using W = bvxsection::SettingsPageLogic;
    page.setColour(W::PLANE, W::Colour(0.1f, 0.2f, 0.3f, 1.0f));
    page.setColour(W::PLANE, W::defaultColour(W::PLANE));
    page.apply();
    EXPECT_FLOAT_EQ(settings->clipPlaneColor[0], 0.8f);
    EXPECT_FLOAT_EQ(settings->clipPlaneColor[1], 1.0f);
    EXPECT_FLOAT_EQ(settings->clipPlaneColor[3], 0.7f);
    EXPECT_FLOAT_EQ(settings->clipPlanePickedColor[3], 0.7f);
    EXPECT_EQ(bvxsys::RegistryKey::open(kSettingsKey, false).readText(L"PlaneTransparency").value_or(L""), L"0.70");

    // The page shows what is stored, not only what is in memory.
    bvxsection::SettingsPageLogic again(std::make_shared<bvxgl::Settings>());
    EXPECT_EQ(again.slider(), 30);
}

} // namespace
