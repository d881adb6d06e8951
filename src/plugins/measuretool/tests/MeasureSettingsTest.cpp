// The measurement settings in the per-user store: round trip, new users, the colour packing,
// values the tool reads but never writes, and the unit names.
#include "MeasureSettingsStore.h"

#include "platform/Registry.h"
#include "rendermodel/MeasureSettings.h"

#include <gtest/gtest.h>

#include <map>

namespace bvxmeasure {
namespace {

// Opens the key afresh for each use, so the tests look at the store itself and still work after
// the key was deleted.
bvxsys::RegistryKey key() { return bvxsys::RegistryKey::open(kSettingsKey, true); }

TEST(MeasureSettingsStore, RoundTripThroughTheStore)
{
    // Units and text style differ from their defaults of 0, 0 and 1, so a load that did nothing
    // could not pass.
    bvxgl::MeasureSettings out;
    out.arcMode = 1;
    out.angleUnit = 1;
    out.lengthUnit = 8;
    out.m_textStyle = 0;
    out.textColor = bvxmath::Tuple<float, 4>(1.0f, 0.5f, 0.25f, 1.0f);
    ASSERT_TRUE(saveMeasureSettings(out));

    bvxgl::MeasureSettings in;
    ASSERT_TRUE(loadMeasureSettings(in));
    EXPECT_EQ(in.arcMode, 1);
    EXPECT_EQ(in.angleUnit, 1);
    EXPECT_EQ(in.lengthUnit, 8);
    EXPECT_EQ(in.m_textStyle, 0);
    // Channels are truncated to bytes: 0.5 -> 127, 0.25 -> 63; both label colours take it.
    EXPECT_EQ(key().readNumber(L"TextColor").value_or(0), 0x003F7FFFu);
    // The trip through bytes loses a little: 0.5 comes back as 127/255, about 0.498. secondColor
    // was never set before saving; it is filled from the same stored value.
    for (const auto* colour : {&in.textColor, &in.secondColor}) {
        EXPECT_NEAR((*colour)[0], 1.0f, 1e-6f);
        EXPECT_NEAR((*colour)[1], 127.0f / 255.0f, 1e-6f);
        EXPECT_NEAR((*colour)[2], 63.0f / 255.0f, 1e-6f);
        EXPECT_NEAR((*colour)[3], 1.0f, 1e-6f);
    }
}

TEST(MeasureSettingsStore, NewUserKeepsTheDefaultsAndWritesNothing)
{
    bvxgl::MeasureSettings settings;
    // Needs an empty store. Loading succeeds even so, because missing values are no error.
    ASSERT_TRUE(loadMeasureSettings(settings));
    const bvxgl::MeasureSettings defaults;
    EXPECT_EQ(settings.arcMode, defaults.arcMode);
    EXPECT_EQ(settings.angleUnit, 0);
    EXPECT_EQ(settings.lengthUnit, 0);
    EXPECT_EQ(settings.m_textStyle, 1);
    EXPECT_EQ(settings.deltaDisplay, 1);
    EXPECT_EQ(packColour(settings.textColor[0], settings.textColor[1], settings.textColor[2]), 139u << 16)
        << "dark blue";
    // Loading must not store the defaults it fell back on.
    EXPECT_TRUE(key().valueNames().empty());
}

TEST(MeasureSettingsStore, DeltaDisplayIsReadButNeverWritten)
{
    // The default is 1, so a 0 shows that the stored value was really read.
    ASSERT_TRUE(key().writeNumber(L"DeltaDisplay", 0));
    ASSERT_TRUE(key().writeNumber(L"Unit", 3));
    bvxgl::MeasureSettings settings;
    ASSERT_TRUE(loadMeasureSettings(settings));
    EXPECT_EQ(settings.deltaDisplay, 0);
    EXPECT_EQ(settings.lengthUnit, 3);
    settings.deltaDisplay = 1;
    ASSERT_TRUE(saveMeasureSettings(settings));
    // Saving left the stored 0 alone although the setting is now 1. The fallback 7 makes the check
    // fail as well if the value had been removed.
    EXPECT_EQ(key().readNumber(L"DeltaDisplay").value_or(7), 0u);

    // With the key gone, saving has to create it again, which shows exactly which values it
    // writes.
    bvxsys::Registry::deleteKey(kSettingsKey);
    ASSERT_TRUE(saveMeasureSettings(settings));
    EXPECT_FALSE(key().readNumber(L"DeltaDisplay"));
    EXPECT_EQ(key().valueNames().size(), 5u) << "Arc, Angle, Unit, TextColor, TextStyle";
}

TEST(MeasureSettingsStore, ValuesOfAnotherTypeLeaveTheirSetting)
{
    // The text holds "1" and the setting 0, so a load that converted text to a number would be
    // noticed.
    ASSERT_TRUE(key().writeText(L"Arc", L"1"));
    bvxgl::MeasureSettings settings;
    settings.arcMode = 0;
    loadMeasureSettings(settings);
    EXPECT_EQ(settings.arcMode, 0);
}

TEST(MeasureSettingsStore, ColourPacking)
{
    EXPECT_EQ(packColour(0, 0, 0), 0u);
    EXPECT_EQ(packColour(1, 0, 0), 0x000000FFu) << "red in the low byte";
    EXPECT_EQ(packColour(0, 1, 0), 0x0000FF00u);
    EXPECT_EQ(packColour(0, 0, 1), 0x00FF0000u);
    // 0.546 x 255 is 139.23 and is cut to 139, the blue of the default text colour.
    EXPECT_EQ(packColour(0, 0, 0.546f), 139u << 16);
    // 2.0 is clamped to 1 and gives FF, -1.0 gives 00, and 0.999 x 255 = 254.7 is cut to 254, or
    // FE, instead of being rounded up.
    EXPECT_EQ(packColour(2.0f, -1.0f, 0.999f), 0x00FE00FFu) << "clamped, truncated";
}

TEST(MeasureSettingsStore, UnitNames)
{
    // The text id is 152 plus the unit: unit 3 reads 155, unit 7 reads 159 and unit 11 reads 163.
    // Ids left out here yield an empty text.
    const std::map<unsigned int, std::wstring> table{{152, L"Meters"}, {153, L"Nanometers"}, {155, L"Millimeters"},
                                                     {159, L"Inches"}, {163, L"Mils"}};
    const Texts texts = [&table](unsigned int id) {
        auto it = table.find(id);
        return it == table.end() ? std::wstring() : it->second;
    };
    EXPECT_EQ(unitToName(3, texts), L"Millimeters");
    EXPECT_EQ(unitToName(11, texts), L"Mils");
    // Units outside the range fall back to metres, as unknown names do in the other direction,
    // where the result is 0.
    EXPECT_EQ(unitToName(12, texts), L"Meters") << "degrees are no length unit";
    EXPECT_EQ(unitToName(-1, texts), L"Meters");
    EXPECT_EQ(nameToUnit(L"Inches", texts), 7);
    EXPECT_EQ(nameToUnit(L"Nanometers", texts), 1);
    EXPECT_EQ(nameToUnit(L"inches", texts), 0) << "exact comparison";
    EXPECT_EQ(nameToUnit(L"", texts), 0) << "a missing text matches nothing";
}

} // namespace
} // namespace bvxmeasure
