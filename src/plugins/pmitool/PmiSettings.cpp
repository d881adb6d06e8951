#include "PmiSettings.h"

#include "platform/Registry.h"

#include <cstring>

namespace bvxpmi {

const wchar_t* const kSettingsKey = L"Software\\Brimvex\\brimvex\\Settings\\Pmi";
const wchar_t* const kVisibilityValue = L"PmiVisibility";
const wchar_t* const kColorValue = L"ReferencePlaneColor";
const wchar_t* const kTransparencyValue = L"ReferencePlaneTransparency";

namespace {

std::uint32_t byteOf(float component)
{
    return std::uint32_t(int(component * 255.0f)) & 0xFFu;
}

} // namespace

std::uint32_t encodeColor(const bvxmath::Tuple<float, 4>& color)
{
    return byteOf(color[0]) | byteOf(color[1]) << 8 | byteOf(color[2]) << 16;
}

bvxmath::Tuple<float, 4> decodeColor(std::uint32_t value)
{
    return bvxmath::Tuple<float, 4>(float(value & 0xFFu) / 255.0f, float(value >> 8 & 0xFFu) / 255.0f,
                                    float(value >> 16 & 0xFFu) / 255.0f, 1.0f);
}

std::uint32_t encodeTransparency(float transparency)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &transparency, sizeof bits);
    return bits;
}

float decodeTransparency(std::uint32_t value)
{
    float f = 0.0f;
    std::memcpy(&f, &value, sizeof f);
    return f;
}

bool decodeVisibility(std::uint32_t value) { return (value & 0xFFu) == 1u; }

void loadSettings(PMISettings& settings)
{
    const bvxsys::RegistryKey key = bvxsys::RegistryKey::open(kSettingsKey, false);
    if (!key)
        return;
    if (const auto v = key.readNumber(kVisibilityValue))
        settings.pmiVisibility = decodeVisibility(*v);
    if (const auto v = key.readNumber(kColorValue))
        settings.refPlaneColor = decodeColor(*v);
    if (const auto v = key.readNumber(kTransparencyValue))
        settings.refPlaneTransparency = decodeTransparency(*v);
}

bool saveSettings(const PMISettings& settings)
{
    bvxsys::RegistryKey key = bvxsys::RegistryKey::open(kSettingsKey, true);
    if (!key)
        return false;
    bvxsys::RegValue visibility, color, transparency;
    visibility.type = color.type = transparency.type = bvxsys::RegType::Number;
    visibility.number = settings.pmiVisibility ? 1u : 0u;
    color.number = encodeColor(settings.refPlaneColor);
    transparency.number = encodeTransparency(settings.refPlaneTransparency);
    return key.writeValues({{kVisibilityValue, visibility}, {kColorValue, color}, {kTransparencyValue, transparency}});
}

} // namespace bvxpmi
