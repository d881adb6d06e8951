// The measurement display settings kept per user below
// "Software\Brimvex\brimvex\Settings\Measurement": radius or diameter, angle unit, label colour,
// length unit and labels parallel to the screen. The delta display is read but never written.
#pragma once

#include "MeasureTexts.h"

#include <cstdint>
#include <string>

namespace bvxgl {
class MeasureSettings;
}

namespace bvxmeasure {

extern const wchar_t* const kSettingsKey;

// 0x00BBGGRR from the first three channels (each x 255, truncated to a byte).
std::uint32_t packColour(float red, float green, float blue);

// Applies the stored values; a missing or unreadable value leaves its setting unchanged.
// False when the key cannot be opened.
bool loadMeasureSettings(bvxgl::MeasureSettings& settings);
// Writes Arc, Angle, Unit, TextColor and TextStyle in one change of the store.
bool saveMeasureSettings(const bvxgl::MeasureSettings& settings);

// Names of the length units (0 metres ... 11 mils); any other code gives the metres' name.
std::wstring unitToName(int unit, const Texts& texts);
// The inverse by exact comparison; an unknown name gives 0.
int nameToUnit(const std::wstring& name, const Texts& texts);

} // namespace bvxmeasure
