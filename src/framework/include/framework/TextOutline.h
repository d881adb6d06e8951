#pragma once
// A line of text as outline polylines: points (z 0) and the start index of each figure followed
// by the total number of points.
#include "framework/Handles.h"
#include "framework/framework_export.h"
#include "math/Tuple.h"

#include <cstdint>
#include <memory>
#include <string>

namespace bvxsg {
class BBox;
class Polyline;
} // namespace bvxsg

namespace bvx {

class FRAMEWORK_API IText2Polyline
{
public:
    virtual ~IText2Polyline() = default;
    virtual int generate(const wchar_t* text, std::shared_ptr<bvxsg::Polyline>& polyline, bvxsg::BBox& box) = 0;
};

// Outlines with an outline font: the face of a bvx::Font (its handle) is found through
// bvxsys::findFont ("Arial" resolves to a metric-compatible face such as Liberation Sans) and its
// glyphs are read with FreeType, curves flattened into line segments. The text is placed as
// drawn at (0, 0) with its top-left reference point there; y grows upwards in the result, so
// the text lies below y = 0.
class FRAMEWORK_API GDIText2Polyline : public IText2Polyline
{
public:
    // dc: the drawing surface (not used for outlines); font: the handle of a bvx::Font.
    GDIText2Polyline(HDC dc, HFONT font);
    ~GDIText2Polyline() override;
    GDIText2Polyline(const GDIText2Polyline&) = delete;
    GDIText2Polyline& operator=(const GDIText2Polyline&) = delete;

    // Answers the number of outline points (before the closing points are repeated) and
    // replaces the polyline and box. A text without outline points answers 1 and leaves both
    // unchanged; 0 when the font could not be loaded or the text is null.
    int generate(const wchar_t* text, std::shared_ptr<bvxsg::Polyline>& polyline, bvxsg::BBox& box) override;

    bool isValid() const { return m_face != nullptr; }
    // The font file that the face name resolved to (empty when none).
    const std::string& fontFile() const { return m_fontFile; }

private:
    std::string m_fontFile;
    HDC m_dc;
    void* m_library = nullptr;   // FT_Library
    void* m_face = nullptr;      // FT_Face
};

// Outlines from the glyph function of an already loaded module:
//   int fn(wchar_t c, int userData, float* advance, uint16_t** bounds, int* boundCount,
//          float** xy)
// The last bound is the number of points; bounds 1 onward mark where further contours begin.
typedef int (*GlyphFunction)(wchar_t, int, float*, std::uint16_t**, int*, float**);

class FRAMEWORK_API JTText2Polyline : public IText2Polyline
{
public:
    // Looks functionName up in the loaded module whose file name is moduleName; the module is
    // not loaded here.
    JTText2Polyline(const wchar_t* moduleName, const char* functionName, int userData, float spaceAdvance,
                    float lineStep, const bvxmath::Tuple<float, 16>& transform);
    JTText2Polyline(const JTText2Polyline&) = default;
    JTText2Polyline& operator=(const JTText2Polyline&) = default;

    bool isValid() const { return m_glyph != nullptr; }

    // Appends the text's glyph outlines to the polyline, which must exist: blanks advance by
    // the space step, CR starts a new line one line step lower, LF is ignored. Answers the
    // result of the last glyph call (0 when none ran or the text is unusable). The box is not
    // touched.
    int generate(const wchar_t* text, std::shared_ptr<bvxsg::Polyline>& polyline, bvxsg::BBox& box) override;

private:
    int m_userData;
    GlyphFunction m_glyph = nullptr;
    float m_spaceAdvance;
    float m_lineStep;
    bvxmath::Tuple<float, 16> m_transform;
};

} // namespace bvx
