// A text placed in the model.
#pragma once

#include "data/data_export.h"
#include "math/Tuple.h"

#include <cstdint>
#include <string>

namespace bvxsg {

class DATA_API Text
{
public:
    // Bits of flags (the runtime table copies them into its row flags as 0x04 and 0x08).
    enum : std::uint16_t { FACES_SCREEN = 0x1, SCALES_WITH_VIEW = 0x2 };

    Text();

    bvxmath::Tuple<float, 16> placement;   // places the text's plane; identity by default
    bvxmath::Tuple<float, 3> origin;       // anchor point
    float width = 0.0f;                    // wanted width, model units
    float height = 0.0f;                   // wanted character height, model units
    std::uint16_t flags = 0;

    // Never null.
    const wchar_t* get() const { return m_text.c_str(); }
    int length() const { return static_cast<int>(m_text.size()); }
    // Copies the string (which may be this text's own); null empties it.
    void set(const wchar_t* text) { m_text = text ? text : L""; }

private:
    std::wstring m_text;
};

} // namespace bvxsg
