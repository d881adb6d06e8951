#include "MeasureSettingsStore.h"

#include "math/ColorUtils.h"
#include "platform/Registry.h"
#include "rendermodel/MeasureSettings.h"

#include <utility>
#include <vector>

namespace bvxmeasure {

const wchar_t* const kSettingsKey = L"Software\\Brimvex\\brimvex\\Settings\\Measurement";

namespace {

// Value names: the same in every language.
const wchar_t* const kArc = L"Arc";
const wchar_t* const kAngle = L"Angle";
const wchar_t* const kTextColor = L"TextColor";
const wchar_t* const kUnit = L"Unit";
const wchar_t* const kTextStyle = L"TextStyle";
const wchar_t* const kDeltaDisplay = L"DeltaDisplay";

constexpr unsigned int kFirstUnitName = 152;  // 152 metres ... 163 mils
constexpr int kUnitCount = 12;

std::uint8_t channel(float value)
{
    const float scaled = value * 255.0f;
    if (!(scaled > 0.0f))
        return 0;
    return scaled >= 255.0f ? 255 : static_cast<std::uint8_t>(scaled);
}

bvxsys::RegValue number(std::uint32_t value)
{
    bvxsys::RegValue v;
    v.type = bvxsys::RegType::Number;
    v.number = value;
    return v;
}

} // namespace

std::uint32_t packColour(float red, float green, float blue)
{
    return std::uint32_t(channel(red)) | std::uint32_t(channel(green)) << 8 | std::uint32_t(channel(blue)) << 16;
}

bool loadMeasureSettings(bvxgl::MeasureSettings& settings)
{
    bvxsys::RegistryKey key = bvxsys::RegistryKey::open(kSettingsKey, true);
    if (!key)
        return false;
    if (auto v = key.readNumber(kAngle))
        settings.angleUnit = static_cast<int>(*v);
    if (auto v = key.readNumber(kArc))
        settings.arcMode = static_cast<int>(*v);
    if (auto v = key.readNumber(kUnit))
        settings.lengthUnit = static_cast<int>(*v);
    if (auto v = key.readNumber(kTextColor)) {
        const auto colour = bvxmath::ColorUtils::create(static_cast<unsigned char>(*v & 0xff),
                                                        static_cast<unsigned char>(*v >> 8 & 0xff),
                                                        static_cast<unsigned char>(*v >> 16 & 0xff), 255);
        settings.textColor = colour;
        settings.secondColor = colour;
    }
    if (auto v = key.readNumber(kTextStyle))
        settings.m_textStyle = static_cast<int>(*v);
    if (auto v = key.readNumber(kDeltaDisplay))
        settings.deltaDisplay = static_cast<int>(*v);
    return true;
}

bool saveMeasureSettings(const bvxgl::MeasureSettings& settings)
{
    bvxsys::RegistryKey key = bvxsys::RegistryKey::open(kSettingsKey, true);
    if (!key)
        return false;
    const auto& c = settings.textColor;
    const std::vector<std::pair<std::wstring, bvxsys::RegValue>> values{
        {kArc, number(static_cast<std::uint32_t>(settings.arcMode))},
        {kAngle, number(static_cast<std::uint32_t>(settings.angleUnit))},
        {kUnit, number(static_cast<std::uint32_t>(settings.lengthUnit))},
        {kTextColor, number(packColour(c[0], c[1], c[2]))},
        {kTextStyle, number(static_cast<std::uint32_t>(settings.m_textStyle))}};
    return key.writeValues(values);
}

std::wstring unitToName(int unit, const Texts& texts)
{
    if (unit < 0 || unit >= kUnitCount)
        unit = 0;
    return texts(kFirstUnitName + static_cast<unsigned int>(unit));
}

int nameToUnit(const std::wstring& name, const Texts& texts)
{
    for (int unit = 0; unit < kUnitCount; ++unit) {
        const std::wstring text = texts(kFirstUnitName + static_cast<unsigned int>(unit));
        if (!text.empty() && text == name)
            return unit;
    }
    return 0;
}

} // namespace bvxmeasure
