/*
 * Carries the section planes' colours and alpha between the render settings and the user's
 * registry key. Reading goes value by value, so one that is absent or does not parse leaves its
 * setting as it was; writing packs the settings and hands them over in a single call. Colours pass
 * through a packed integer that has no room for alpha, which is why alpha travels separately as
 * text and has to be put back after a colour is unpacked.
 */
#include "SectionSettings.h"

#include "platform/Registry.h"
#include "rendermodel/Settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

namespace bvxsection {

namespace {

constexpr const wchar_t* kCap = L"CapColor";
constexpr const wchar_t* kOutline = L"OutlineColor";
constexpr const wchar_t* kPlane = L"PlaneColor";
constexpr const wchar_t* kBorder = L"PlaneBorderColor";
constexpr const wchar_t* kTransparency = L"PlaneTransparency";

// The clamp keeps the result within one byte, so packColour can OR the shifted parts without one
// spilling into the next. 0.5 gives 127.5 and is stored as 127.
std::uint32_t component(float value)
{
    const float scaled = std::clamp(value, 0.0f, 1.0f) * 255.0f;
    return static_cast<std::uint32_t>(scaled);  // truncated toward zero
}

void readColour(const bvxsys::RegistryKey& key, const wchar_t* name, bvxmath::Tuple<float, 4>& colour)
{
    if (const auto value = key.readNumber(name))
        colour = unpackColour(*value);
}

bvxsys::RegValue number(std::uint32_t value)
{
    bvxsys::RegValue v;
    v.type = bvxsys::RegType::Number;
    v.number = value;
    return v;
}

} // namespace

// Red lands in the low byte and alpha is dropped: (1, 0.5, 0) becomes 255 | 127 << 8, which is
// 0x007FFF.
std::uint32_t packColour(const bvxmath::Tuple<float, 4>& colour)
{
    return component(colour[0]) | (component(colour[1]) << 8) | (component(colour[2]) << 16);
}

bvxmath::Tuple<float, 4> unpackColour(std::uint32_t value)
{
    return bvxmath::Tuple<float, 4>(float(value & 0xFF) / 255.0f, float((value >> 8) & 0xFF) / 255.0f,
                                    float((value >> 16) & 0xFF) / 255.0f, 1.0f);
}

// The output is written only on success, so a caller's earlier alpha survives bad text.
bool parseAlpha(const std::wstring& text, float& alpha)
{
    std::string narrow;
    for (wchar_t c : text) {
        // Narrowing a wider character could turn it into an unrelated ASCII one, perhaps a digit,
        // so such text is refused first.
        if (c > 0x7F)
            return false;
        narrow.push_back(static_cast<char>(c));
    }
    // from_chars does not skip leading blanks and stops at trailing ones, so both ends are trimmed
    // here.
    const auto first = narrow.find_first_not_of(" \t");
    const auto last = narrow.find_last_not_of(" \t");
    if (first == std::string::npos)
        return false;
    const char* begin = narrow.data() + first;
    const char* end = narrow.data() + last + 1;
    float value = 0.0f;
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::fixed);
    // The end check refuses leftovers such as "0.5x". The range test is written as a negation so
    // that NaN, which from_chars can parse, fails it too.
    if (ec != std::errc() || ptr != end || !(value >= 0.0f && value <= 1.0f))
        return false;
    alpha = value;
    return true;
}

std::wstring formatAlpha(float alpha)
{
    char buffer[32];
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, alpha, std::chars_format::fixed, 2);
    // A value too long for the buffer makes to_chars report an error, and the fallback text still
    // parses as a valid alpha.
    return ec == std::errc() ? std::wstring(buffer, ptr) : std::wstring(L"0.00");
}

void readSectionSettings(bvxgl::Settings& settings)
{
    const bvxsys::RegistryKey key = bvxsys::RegistryKey::open(kSettingsKey, true);
    if (!key)
        return;
    readColour(key, kCap, settings.capColor);
    readColour(key, kOutline, settings.profileColor);
    readColour(key, kBorder, settings.borderColor);
    float alpha = 0.0f;
    if (const auto stored = key.readText(kTransparency); stored && parseAlpha(*stored, alpha)) {
        settings.clipPlaneColor[3] = alpha;
        settings.clipPlanePickedColor[3] = alpha;
    }
    if (const auto value = key.readNumber(kPlane)) {
        // The plane colour keeps the alpha read before, unrounded.
        const float keep = settings.clipPlaneColor[3];
        settings.clipPlaneColor = unpackColour(*value);
        settings.clipPlaneColor[3] = keep;
    }
}

void writeSectionSettings(const bvxgl::Settings& settings)
{
    bvxsys::RegistryKey key = bvxsys::RegistryKey::open(kSettingsKey, true);
    if (!key)
        return;
    bvxsys::RegValue transparency;
    transparency.type = bvxsys::RegType::Text;
    transparency.text = formatAlpha(settings.clipPlaneColor[3]);
    key.writeValues({{kCap, number(packColour(settings.capColor))},
                     {kOutline, number(packColour(settings.profileColor))},
                     {kPlane, number(packColour(settings.clipPlaneColor))},
                     {kBorder, number(packColour(settings.borderColor))},
                     {kTransparency, transparency}});
}

} // namespace bvxsection
