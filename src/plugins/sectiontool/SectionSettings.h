// The section planes' colours and transparency in the user's settings store, key
// "Software\Brimvex\brimvex\Settings\Clip": "CapColor", "OutlineColor", "PlaneColor" and
// "PlaneBorderColor" as numbers 0x00BBGGRR, "PlaneTransparency" as text "0.30" (the plane
// colour's alpha, also that of the active plane).
#pragma once

#include "math/Tuple.h"

#include <cstdint>
#include <string>

namespace bvxgl {
class Settings;
}

namespace bvxsection {

constexpr const wchar_t* kSettingsKey = L"Software\\Brimvex\\brimvex\\Settings\\Clip";

// Fills the five values from the store where present (the key is made when missing); a value
// missing, of another type or not a number in 0..1 (the transparency) keeps the current one.
void readSectionSettings(bvxgl::Settings& settings);
// Stores the five values in one change of the store.
void writeSectionSettings(const bvxgl::Settings& settings);

// 0x00BBGGRR, each component times 255 truncated (clamped to 0..255).
std::uint32_t packColour(const bvxmath::Tuple<float, 4>& colour);
// (r, g, b, 1) of a packed colour.
bvxmath::Tuple<float, 4> unpackColour(std::uint32_t value);
// A transparency text in the C locale ("0.50", whatever the user's decimal separator); false
// for anything but a number in 0..1.
bool parseAlpha(const std::wstring& text, float& alpha);
// "%0.2f" in the C locale.
std::wstring formatAlpha(float alpha);

} // namespace bvxsection
