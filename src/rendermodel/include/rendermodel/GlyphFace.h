#pragma once
// The glyph service every renderer that draws text uses: one scalable face found by name
// (bvxsys::findFont, Debian faces standing in for the Windows ones), read with FreeType.
// It compiles glyphs into OpenGL display lists as filled outlines (em square 1.0, tessellated
// with GLU) or as bitmaps at the face's pixel size, and answers glyph and text metrics.
// Characters the face lacks are taken from an installed face that holds them.
// Needs a current GL context only for the compile calls.
#include "rendermodel/rendermodel_export.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bvxgl {

// Metrics of one outline glyph in em units (the em square is 1.0), y up.
struct RENDERMODEL_API GlyphMetrics
{
    float blackBoxX = 0.0f;   // width of the inked box
    float blackBoxY = 0.0f;   // height of the inked box
    float originX = 0.0f;     // upper left corner of the inked box relative to the pen
    float originY = 0.0f;
    float cellIncX = 0.0f;    // pen advance
    float cellIncY = 0.0f;
};

// Metrics of the face at its pixel size, in pixels.
struct RENDERMODEL_API TextMetrics
{
    int height = 0;            // ascent + descent
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;   // height - em size
    int averageCharWidth = 0;
    int maxCharWidth = 0;
};

class RENDERMODEL_API GlyphFace
{
public:
    // height: as a GDI font height in pixels: negative = character (em) height, positive =
    // cell height (ascent + descent), 0 = 12. Answers an empty pointer when no installed font
    // can be loaded for the name.
    static std::shared_ptr<GlyphFace> open(const std::wstring& face, int height, bool bold, bool italic);

    ~GlyphFace();
    GlyphFace(const GlyphFace&) = delete;
    GlyphFace& operator=(const GlyphFace&) = delete;

    const std::string& fontFile() const { return m_file; }
    const std::string& family() const { return m_family; }
    int pixelSize() const { return m_pixels; }

    // Whether the named face itself (not a fallback face) holds the character.
    bool hasGlyph(char32_t c) const;

    // Outline metrics of a character; false when no face (only the named one when
    // namedFaceOnly) holds it.
    bool outlineMetrics(char32_t c, GlyphMetrics& metrics, bool namedFaceOnly = false);
    // Compiles the filled outline of a character into display list `list` (z = 0, normal +z),
    // followed by the move of the pen by its advance. False, list untouched, when no face
    // holds the character.
    bool compileOutline(char32_t c, unsigned int list);
    // The filled outline of a character as separate triangles, x y pairs in em units
    // (appended to xy), with its metrics; the list compileOutline makes draws exactly these.
    // False, xy untouched, when no face holds the character.
    bool outlineTriangles(char32_t c, std::vector<float>& xy, GlyphMetrics& metrics);
    // Compiles `count` bitmap glyphs from character `first` into lists listBase ...: each a
    // glBitmap at the current raster position that advances it. A character no face holds
    // gets an empty list. False when nothing could be compiled.
    bool compileBitmaps(char32_t first, int count, unsigned int listBase);

    TextMetrics textMetrics() const;
    // Sum of the pixel advances of a string.
    int textWidth(const std::wstring& text);

private:
    struct Face;
    GlyphFace() = default;
    // The face that holds c (the named one first), with its glyph index; null when none.
    Face* faceFor(char32_t c, unsigned int& glyph, bool namedFaceOnly);

    std::unique_ptr<Face> m_face;
    std::map<std::string, std::unique_ptr<Face>> m_fallbacks;   // by font file and index
    std::map<char32_t, Face*> m_fallbackOf;                       // null: no face has it
    std::string m_file;
    std::string m_family;
    std::wstring m_name;
    bool m_bold = false;
    bool m_italic = false;
    int m_pixels = 12;
};

} // namespace bvxgl
