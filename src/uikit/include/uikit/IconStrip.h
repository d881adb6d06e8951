#pragma once
// A row of equally sized icons cut from one PNG strip (an image list). The strip's height is the
// icon height; its width holds width / iconWidth icons (a remainder narrower than one icon is
// dropped). With a transparent colour, pixels of that colour become the icons' mask.
#include "uikit/uikit_export.h"

#include <wx/image.h>

#include <cstdint>
#include <vector>

namespace bvxui {

class UIKIT_API IconStrip
{
public:
    // No transparent colour: the PNG's own alpha is kept and no mask is made.
    static constexpr std::uint32_t kNoTransparent = 0xFFFFFFFFu;
    // Magenta, the transparent colour of the program's bitmaps (0x00BBGGRR).
    static constexpr std::uint32_t kMagenta = 0x00FF00FFu;

    // Replaces the strip by the icons of the PNG file. False (and the strip unchanged) when the
    // file cannot be read, iconWidth is not positive or the image is narrower than one icon.
    bool load(const wxString& pngFile, int iconWidth, std::uint32_t transparent);
    // The same from an image in memory.
    bool assign(const wxImage& strip, int iconWidth, std::uint32_t transparent);
    // Appends every icon of other. False (nothing added) when this strip is empty or the icon
    // sizes differ.
    bool append(const IconStrip& other);
    void clear();

    int count() const { return int(m_icons.size()); }
    bool empty() const { return m_icons.empty(); }
    int iconWidth() const { return m_width; }
    int iconHeight() const { return m_height; }
    // True when the icons carry a mask made from a transparent colour.
    bool masked() const { return m_masked; }
    // The icon at index; an invalid image for an index outside the strip.
    wxImage icon(int index) const;

private:
    std::vector<wxImage> m_icons;
    int m_width = 0;
    int m_height = 0;
    bool m_masked = false;
};

// Registers the PNG image handler once (safe to call repeatedly).
UIKIT_API void ensurePngHandler();

} // namespace bvxui
