// A font: size, character set, style bits, face name and font file.
#pragma once

#include "data/data_export.h"

#include <cstdint>
#include <string>

namespace bvxsg {

class DATA_API Font
{
public:
    // Style bits read by the renderer; other bits are carried unchanged.
    enum : std::uint16_t { ITALIC = 0x4, UNDERLINE = 0x8, STRIKEOUT = 0x10 };

    int size = 10;                   // character height (logical font height)
    int charSet = 0;                 // character-set number
    std::uint16_t attributes = 0;    // style bits

    // Never null; valid until the font changes or goes.
    const wchar_t* name() const { return m_name.c_str(); }
    const wchar_t* path() const { return m_path.c_str(); }
    // Copy the string (which may be this font's own); null empties it.
    void setName(const wchar_t* name) { m_name = name ? name : L""; }
    void setPath(const wchar_t* path) { m_path = path ? path : L""; }

private:
    std::wstring m_name;
    std::wstring m_path;
};

} // namespace bvxsg
