// The PMI settings as stored: the colour with red in the low byte, the transparency's float
// bits, the visibility flag by its first byte; a round trip through the store, and missing
// values keeping the defaults.
#include "PmiSettings.h"

#include "platform/Registry.h"

#include <gtest/gtest.h>

namespace {

using namespace bvxpmi;

TEST(PmiSettingsCodec, StoredNumbersDecodeAsTheyAlwaysHave)
{
    struct ColorCase {
        std::uint32_t stored;
        float r, g, b;
    };
    const ColorCase colors[] = {
        {0x00FF8000u, 0.0f, 128.0f / 255.0f, 1.0f},   // blue high, red low
        {0x00007FFFu, 1.0f, 127.0f / 255.0f, 0.0f},
        {0xFF000000u, 0.0f, 0.0f, 0.0f},              // the fourth byte is no component
    };
    for (const ColorCase& c : colors) {
        const bvxmath::Tuple<float, 4> color = decodeColor(c.stored);
        EXPECT_FLOAT_EQ(color[0], c.r) << std::hex << c.stored;
        EXPECT_FLOAT_EQ(color[1], c.g) << std::hex << c.stored;
        EXPECT_FLOAT_EQ(color[2], c.b) << std::hex << c.stored;
        EXPECT_FLOAT_EQ(color[3], 1.0f);
        EXPECT_EQ(encodeColor(color), c.stored & 0x00FFFFFFu) << std::hex << c.stored;
    }
    // Components are truncated, not rounded.
    EXPECT_EQ(encodeColor(bvxmath::Tuple<float, 4>(0.5f, 0.999f, 0.0f, 0.2f)), 0x0000FE7Fu);

    EXPECT_FLOAT_EQ(decodeTransparency(0x3E99999Au), 0.3f);
    EXPECT_EQ(encodeTransparency(0.3f), 0x3E99999Au);
    for (const auto& [stored, visible] : std::vector<std::pair<std::uint32_t, bool>>{
             {1u, true}, {0x101u, true}, {0u, false}, {2u, false}, {0x100u, false}})
        EXPECT_EQ(decodeVisibility(stored), visible) << stored;
}

TEST(PmiSettingsStore, RoundTripAndMissingValuesKeepTheDefaults)
{
    PMISettings defaults;
    loadSettings(defaults);   // nothing stored yet
    EXPECT_FALSE(defaults.pmiVisibility);
    EXPECT_FLOAT_EQ(defaults.refPlaneTransparency, 0.3f);
    EXPECT_FLOAT_EQ(defaults.refPlaneColor[0], 1.0f);

    PMISettings chosen;
    chosen.pmiVisibility = true;
    chosen.refPlaneColor = bvxmath::Tuple<float, 4>(1.0f, 0.0f, 0.0f, 1.0f);
    chosen.refPlaneTransparency = 0.75f;
    ASSERT_TRUE(saveSettings(chosen));
    const bvxsys::RegistryKey key = bvxsys::RegistryKey::open(kSettingsKey, false);
    ASSERT_TRUE(key);
    EXPECT_EQ(key.readNumber(L"ReferencePlaneColor"), 0x000000FFu);
    EXPECT_EQ(key.readNumber(L"PmiVisibility"), 1u);

    PMISettings read;
    loadSettings(read);
    EXPECT_TRUE(read.pmiVisibility);
    EXPECT_FLOAT_EQ(read.refPlaneColor[0], 1.0f);
    EXPECT_FLOAT_EQ(read.refPlaneColor[1], 0.0f);
    EXPECT_FLOAT_EQ(read.refPlaneTransparency, 0.75f);

    // A value of another type is ignored.
    bvxsys::RegistryKey writable = bvxsys::RegistryKey::open(kSettingsKey, true);
    ASSERT_TRUE(writable.writeText(L"ReferencePlaneTransparency", L"0.9"));
    PMISettings mixed;
    loadSettings(mixed);
    EXPECT_FLOAT_EQ(mixed.refPlaneTransparency, 0.3f);
    EXPECT_TRUE(mixed.pmiVisibility);
}

} // namespace
