#pragma once
// One way to find a font file for a face name: Windows face names are mapped to the Debian
// faces that stand in for them (Arial -> Liberation Sans, Century -> C059, Meiryo and Arial
// Unicode MS -> Noto Sans CJK, ...), then fontconfig picks the best installed match, with
// DejaVu as its last fallback.
#include "platform/platform_export.h"

#include <string>

namespace bvxsys {

struct PLATFORM_API FontFile
{
    std::string path;     // font file (UTF-8)
    int index = 0;        // face index inside a collection (.ttc)
    std::string family;   // family name of the face found
};

// The installed face name that stands in for a Windows face name; other names unchanged.
PLATFORM_API std::wstring debianFaceName(const std::wstring& face);

// Finds the scalable font for a face name, weight and slant. With a character other than 0
// only a face that holds that character is accepted (for glyphs the named face lacks).
// False when fontconfig finds no usable font file.
PLATFORM_API bool findFont(const std::wstring& face, bool bold, bool italic, FontFile& found,
                           char32_t character = 0);

// True when fontconfig lists at least one font: without any, no text can be drawn (the
// toolkit's texts measure as boxes and the window cannot lay itself out).
PLATFORM_API bool anyFontInstalled();

// Adds the fonts of folder to this process's font configuration, for the toolkit's texts too
// when called before its first text; true when fontconfig then lists a font.
PLATFORM_API bool addProcessFonts(const std::string& folder);

} // namespace bvxsys
