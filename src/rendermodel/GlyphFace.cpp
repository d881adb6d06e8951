#include "rendermodel/GlyphFace.h"

#include "platform/FontLookup.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <array>
#include <cmath>
#include <deque>
#include <mutex>
#include <vector>

namespace bvxgl {

namespace {

// One FreeType library for the process; everything here runs on the user-interface thread.
FT_Library library()
{
    static std::once_flag once;
    static FT_Library lib = nullptr;
    std::call_once(once, [] {
        if (FT_Init_FreeType(&lib) != 0)
            lib = nullptr;
    });
    return lib;
}

// Contours of a glyph outline in font units, curves flattened.
struct Contours
{
    std::vector<std::vector<std::array<double, 3>>> loops;
    FT_Vector last {0, 0};

    void point(double x, double y) { loops.back().push_back({x, y, 0.0}); }
};

constexpr int kCurveSteps = 8;

int moveTo(const FT_Vector* to, void* user)
{
    auto* c = static_cast<Contours*>(user);
    c->loops.emplace_back();
    c->point(double(to->x), double(to->y));
    c->last = *to;
    return 0;
}

int lineTo(const FT_Vector* to, void* user)
{
    auto* c = static_cast<Contours*>(user);
    c->point(double(to->x), double(to->y));
    c->last = *to;
    return 0;
}

int conicTo(const FT_Vector* k, const FT_Vector* to, void* user)
{
    auto* c = static_cast<Contours*>(user);
    const double x0 = double(c->last.x), y0 = double(c->last.y);
    for (int i = 1; i <= kCurveSteps; ++i) {
        const double t = double(i) / kCurveSteps, u = 1 - t;
        c->point(u * u * x0 + 2 * u * t * double(k->x) + t * t * double(to->x),
                 u * u * y0 + 2 * u * t * double(k->y) + t * t * double(to->y));
    }
    c->last = *to;
    return 0;
}

int cubicTo(const FT_Vector* k1, const FT_Vector* k2, const FT_Vector* to, void* user)
{
    auto* c = static_cast<Contours*>(user);
    const double x0 = double(c->last.x), y0 = double(c->last.y);
    for (int i = 1; i <= kCurveSteps; ++i) {
        const double t = double(i) / kCurveSteps, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, d = 3 * u * t * t, e = t * t * t;
        c->point(a * x0 + b * double(k1->x) + d * double(k2->x) + e * double(to->x),
                 a * y0 + b * double(k1->y) + d * double(k2->y) + e * double(to->y));
    }
    c->last = *to;
    return 0;
}

// Triangles of a tessellated outline; GLU hands out separate triangles only, since an edge
// flag callback is set.
struct Triangles
{
    std::vector<float> xy;
    std::deque<std::array<double, 3>> extra;   // points made where contours cross
    double scale = 1.0;
};

void GLAPIENTRY tessBegin(GLenum, void*) {}
void GLAPIENTRY tessEdgeFlag(GLboolean, void*) {}
void GLAPIENTRY tessEnd(void*) {}
void GLAPIENTRY tessError(GLenum, void*) {}

void GLAPIENTRY tessVertex(void* vertex, void* user)
{
    auto* t = static_cast<Triangles*>(user);
    const auto* p = static_cast<const double*>(vertex);
    t->xy.push_back(static_cast<float>(p[0] * t->scale));
    t->xy.push_back(static_cast<float>(p[1] * t->scale));
}

void GLAPIENTRY tessCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* user)
{
    auto* t = static_cast<Triangles*>(user);
    t->extra.push_back({coords[0], coords[1], coords[2]});
    *out = t->extra.back().data();
}

typedef void(GLAPIENTRY* TessFunction)();

bool tessellate(Contours& contours, bool evenOdd, double scale, Triangles& out)
{
    GLUtesselator* tess = gluNewTess();
    if (!tess)
        return false;
    out.scale = scale;
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<TessFunction>(tessBegin));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<TessFunction>(tessEdgeFlag));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<TessFunction>(tessVertex));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<TessFunction>(tessEnd));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<TessFunction>(tessCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<TessFunction>(tessError));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, evenOdd ? GLU_TESS_WINDING_ODD : GLU_TESS_WINDING_NONZERO);
    gluTessNormal(tess, 0, 0, 1);
    gluTessBeginPolygon(tess, &out);
    for (auto& loop : contours.loops) {
        if (loop.size() < 3)
            continue;
        gluTessBeginContour(tess);
        for (auto& p : loop)
            gluTessVertex(tess, p.data(), p.data());
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    return true;
}

// Ascent and descent of a face in font units as GDI takes them: the OS/2 Windows metrics
// where the face has them, else the horizontal header's.
void cellMetrics(FT_Face face, long& ascent, long& descent)
{
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        ascent = os2->usWinAscent;
        descent = os2->usWinDescent;
    } else {
        ascent = face->ascender;
        descent = -long(face->descender);
    }
}

// Pixel size of a GDI-style height on a face.
FT_UInt pixelsFor(FT_Face face, int height)
{
    if (height < 0)
        return static_cast<FT_UInt>(-static_cast<long>(height));
    if (height == 0)
        return 12;
    long ascent = 0, descent = 0;
    cellMetrics(face, ascent, descent);
    const long cell = ascent + descent;
    const long pixels = cell > 0 ? std::lround(double(height) * face->units_per_EM / double(cell)) : height;
    return static_cast<FT_UInt>(pixels < 1 ? 1 : pixels);
}

} // namespace

struct GlyphFace::Face
{
    FT_Face face = nullptr;
    ~Face()
    {
        if (face)
            FT_Done_Face(face);
    }
    static std::unique_ptr<Face> load(const bvxsys::FontFile& file, FT_UInt pixels)
    {
        FT_Library lib = library();
        auto result = std::make_unique<Face>();
        if (!lib || FT_New_Face(lib, file.path.c_str(), file.index, &result->face) != 0) {
            result->face = nullptr;
            return nullptr;
        }
        if (FT_IS_SCALABLE(result->face) && FT_Set_Pixel_Sizes(result->face, 0, pixels) != 0)
            return nullptr;
        return result;
    }
};

std::shared_ptr<GlyphFace> GlyphFace::open(const std::wstring& face, int height, bool bold, bool italic)
{
    bvxsys::FontFile file;
    if (!bvxsys::findFont(face, bold, italic, file))
        return nullptr;
    std::unique_ptr<Face> loaded = Face::load(file, 12);
    if (!loaded || !FT_IS_SCALABLE(loaded->face))
        return nullptr;
    const FT_UInt pixels = pixelsFor(loaded->face, height);
    if (FT_Set_Pixel_Sizes(loaded->face, 0, pixels) != 0)
        return nullptr;
    std::shared_ptr<GlyphFace> result(new GlyphFace());
    result->m_face = std::move(loaded);
    result->m_file = file.path;
    result->m_family = file.family;
    result->m_name = face;
    result->m_bold = bold;
    result->m_italic = italic;
    result->m_pixels = static_cast<int>(pixels);
    return result;
}

GlyphFace::~GlyphFace() = default;

bool GlyphFace::hasGlyph(char32_t c) const
{
    return FT_Get_Char_Index(m_face->face, static_cast<FT_ULong>(c)) != 0;
}

GlyphFace::Face* GlyphFace::faceFor(char32_t c, unsigned int& glyph, bool namedFaceOnly)
{
    glyph = FT_Get_Char_Index(m_face->face, static_cast<FT_ULong>(c));
    if (glyph != 0)
        return m_face.get();
    if (namedFaceOnly || c < 0x20)
        return nullptr;
    auto known = m_fallbackOf.find(c);
    Face* face = nullptr;
    if (known != m_fallbackOf.end()) {
        face = known->second;
    } else {
        bvxsys::FontFile file;
        if (bvxsys::findFont(m_name, m_bold, m_italic, file, c)) {
            const std::string key = file.path + "#" + std::to_string(file.index);
            auto loaded = m_fallbacks.find(key);
            if (loaded == m_fallbacks.end())
                loaded = m_fallbacks.emplace(key, Face::load(file, static_cast<FT_UInt>(m_pixels))).first;
            face = loaded->second.get();
        }
        m_fallbackOf[c] = face;
    }
    glyph = face ? FT_Get_Char_Index(face->face, static_cast<FT_ULong>(c)) : 0;
    return glyph != 0 ? face : nullptr;
}

bool GlyphFace::outlineMetrics(char32_t c, GlyphMetrics& metrics, bool namedFaceOnly)
{
    unsigned int glyph = 0;
    Face* face = faceFor(c, glyph, namedFaceOnly);
    if (!face || FT_Load_Glyph(face->face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0)
        return false;
    const FT_GlyphSlot slot = face->face->glyph;
    const double em = face->face->units_per_EM > 0 ? face->face->units_per_EM : 1000.0;
    FT_BBox box {0, 0, 0, 0};
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0)
        FT_Outline_Get_CBox(&slot->outline, &box);
    metrics.blackBoxX = static_cast<float>(double(box.xMax - box.xMin) / em);
    metrics.blackBoxY = static_cast<float>(double(box.yMax - box.yMin) / em);
    metrics.originX = static_cast<float>(double(box.xMin) / em);
    metrics.originY = static_cast<float>(double(box.yMax) / em);
    metrics.cellIncX = static_cast<float>(double(slot->advance.x) / em);
    metrics.cellIncY = static_cast<float>(double(slot->advance.y) / em);
    return true;
}

bool GlyphFace::outlineTriangles(char32_t c, std::vector<float>& xy, GlyphMetrics& metrics)
{
    GlyphMetrics m;
    if (!outlineMetrics(c, m))
        return false;
    unsigned int glyph = 0;
    Face* face = faceFor(c, glyph, false);   // the glyph outlineMetrics loaded is still in the slot
    const FT_GlyphSlot slot = face->face->glyph;
    Triangles triangles;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0) {
        Contours contours;
        FT_Outline_Funcs funcs {};
        funcs.move_to = moveTo;
        funcs.line_to = lineTo;
        funcs.conic_to = conicTo;
        funcs.cubic_to = cubicTo;
        if (FT_Outline_Decompose(&slot->outline, &funcs, &contours) != 0)
            return false;
        const double em = face->face->units_per_EM > 0 ? face->face->units_per_EM : 1000.0;
        if (!tessellate(contours, (slot->outline.flags & FT_OUTLINE_EVEN_ODD_FILL) != 0, 1.0 / em, triangles))
            return false;
    }
    // Whole triangles only.
    triangles.xy.resize(triangles.xy.size() / 6 * 6);
    xy.insert(xy.end(), triangles.xy.begin(), triangles.xy.end());
    metrics = m;
    return true;
}

bool GlyphFace::compileOutline(char32_t c, unsigned int list)
{
    std::vector<float> xy;
    GlyphMetrics m;
    if (!outlineTriangles(c, xy, m))
        return false;
    glNewList(list, GL_COMPILE);
    if (!xy.empty()) {
        glBegin(GL_TRIANGLES);
        glNormal3f(0.0f, 0.0f, 1.0f);
        for (std::size_t i = 0; i + 1 < xy.size(); i += 2)
            glVertex3f(xy[i], xy[i + 1], 0.0f);
        glEnd();
    }
    glTranslatef(m.cellIncX, m.cellIncY, 0.0f);
    glEndList();
    return true;
}

bool GlyphFace::compileBitmaps(char32_t first, int count, unsigned int listBase)
{
    if (count <= 0 || listBase == 0)
        return false;
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<GLubyte> bits;
    for (int i = 0; i < count; ++i) {
        const char32_t c = first + static_cast<char32_t>(i);
        unsigned int glyph = 0;
        Face* face = faceFor(c, glyph, false);
        glNewList(listBase + static_cast<unsigned int>(i), GL_COMPILE);
        if (face && FT_Load_Glyph(face->face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) == 0) {
            const FT_GlyphSlot slot = face->face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            const int width = static_cast<int>(bitmap.width), rows = static_cast<int>(bitmap.rows);
            const int stride = (width + 7) / 8;
            bits.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(rows), 0);
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                // FreeType rows run top-down, glBitmap rows bottom-up.
                for (int y = 0; y < rows; ++y) {
                    const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
                    std::copy(src, src + stride, bits.begin() + static_cast<std::ptrdiff_t>((rows - 1 - y) * stride));
                }
            }
            glBitmap(width, rows, static_cast<GLfloat>(-slot->bitmap_left),
                     static_cast<GLfloat>(rows - slot->bitmap_top), static_cast<GLfloat>(slot->advance.x) / 64.0f,
                     static_cast<GLfloat>(slot->advance.y) / 64.0f, bits.empty() ? nullptr : bits.data());
        }
        glEndList();
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return true;
}

TextMetrics GlyphFace::textMetrics() const
{
    TextMetrics t;
    const FT_Face face = m_face->face;
    const FT_Size_Metrics& size = face->size->metrics;
    long ascent = 0, descent = 0;
    cellMetrics(face, ascent, descent);
    const double scale = face->units_per_EM > 0 ? double(size.y_ppem) / face->units_per_EM : 0.0;
    t.ascent = static_cast<int>(std::lround(double(ascent) * scale));
    t.descent = static_cast<int>(std::lround(double(descent) * scale));
    t.height = t.ascent + t.descent;
    t.internalLeading = t.height - static_cast<int>(size.y_ppem);
    if (t.internalLeading < 0)
        t.internalLeading = 0;
    t.maxCharWidth = static_cast<int>((size.max_advance + 63) / 64);
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->xAvgCharWidth > 0 && face->units_per_EM > 0)
        t.averageCharWidth = static_cast<int>(std::lround(double(os2->xAvgCharWidth) * size.x_ppem / face->units_per_EM));
    else if (FT_Load_Char(face, 'x', FT_LOAD_DEFAULT) == 0)
        t.averageCharWidth = static_cast<int>(face->glyph->advance.x / 64);
    return t;
}

int GlyphFace::textWidth(const std::wstring& text)
{
    long width = 0;
    for (wchar_t ch : text) {
        unsigned int glyph = 0;
        Face* face = faceFor(static_cast<char32_t>(ch), glyph, false);
        if (face && FT_Load_Glyph(face->face, glyph, FT_LOAD_DEFAULT) == 0)
            width += face->face->glyph->advance.x;
    }
    return static_cast<int>((width + 32) / 64);
}

} // namespace bvxgl
