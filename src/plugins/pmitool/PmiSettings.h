// The PMI browser's settings: the visibility every PMI gets when a document is shown, and the
// colour and transparency of reference planes; kept per user in the settings store with the
// encodings the stored values have always had (a byte flag, a red-in-the-low-byte colour, the
// bits of a float).
#pragma once

#include "math/Tuple.h"

#include <cstdint>
#include <string>

namespace bvxpmi {

struct PMISettings {
    bvxmath::Tuple<float, 4> refPlaneColor{1.0f, 1.0f, 1.0f, 0.0f};
    float refPlaneTransparency = 0.3f;   // 0 opaque .. 1; drawn with alpha 1 - transparency
    bool pmiVisibility = false;
};

// The store's key and value names (the same in every language).
extern const wchar_t* const kSettingsKey;
extern const wchar_t* const kVisibilityValue;
extern const wchar_t* const kColorValue;
extern const wchar_t* const kTransparencyValue;

// Each component times 255 truncated, red in the low byte; reading gives alpha 1.
std::uint32_t encodeColor(const bvxmath::Tuple<float, 4>& color);
bvxmath::Tuple<float, 4> decodeColor(std::uint32_t value);
// The float's bits, bit for bit.
std::uint32_t encodeTransparency(float transparency);
float decodeTransparency(std::uint32_t value);
// True only when the first (low) byte is 1.
bool decodeVisibility(std::uint32_t value);

// Values that are missing (or of another type) keep what settings holds.
void loadSettings(PMISettings& settings);
// False when the store could not be written.
bool saveSettings(const PMISettings& settings);

} // namespace bvxpmi
