#include "rendermodel/Font.h"
#include "rendermodel/GLRelease.h"

#include "data/Font.h"
#include "platform/TextCodec.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <deque>
#include <iterator>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace bvxgl {

namespace {

// Letters take their metrics from this glyph when the face has it.
constexpr char32_t kReferenceGlyph = 0x5F5F;

// The lists of the strings made last stay alive this long after their renderers went, so that
// a text dropped and made again is not compiled again.
constexpr std::size_t kRecentStrings = 256;

// One character of the font: its triangles (em units, at the pen) and how it moves the pen,
// and the metrics it is measured with.
struct Glyph
{
    bool present = false;
    std::vector<float> xy;
    float advanceX = 0.0f;
    float advanceY = 0.0f;
    GlyphMetrics measured;
};

} // namespace

// A compiled string: one display list, deleted with the last holder.
struct Font::Renderer::List
{
    unsigned int name = 0;
    std::size_t glyphs = 0;
    float width = 0.0f;
    float height = 0.0f;
    List() = default;
    List(const List&) = delete;
    List& operator=(const List&) = delete;
    ~List()
    {
        if (name != 0)
            releaseLists(name, 1);
    }
};

// Glyphs by character and the lists of the strings in use, shared by copies of a font. A
// string some renderer still draws answers its list, however many strings there are (a label
// that faces the viewer is made again on every frame while the view turns).
struct Font::Cache
{
    typedef std::shared_ptr<const Renderer::List> ListPtr;
    std::unordered_map<wchar_t, Glyph> glyphs;
    std::unordered_map<std::wstring, std::weak_ptr<const Renderer::List>> strings;
    std::deque<ListPtr> recent;   // the last lists handed out, oldest first
    std::size_t sweepAt = 2 * kRecentStrings;
    int referenceState = 0;   // 0 not looked up, 1 present, -1 absent
    GlyphMetrics reference;

    const Glyph& glyph(GlyphFace& face, wchar_t c);
    ListPtr compile(GlyphFace& face, const std::wstring& text);
    ListPtr get(GlyphFace& face, const std::wstring& text);
};

const Glyph& Font::Cache::glyph(GlyphFace& face, wchar_t c)
{
    auto known = glyphs.find(c);
    if (known != glyphs.end())
        return known->second;
    Glyph& g = glyphs[c];
    GlyphMetrics own;
    if (!face.outlineTriangles(static_cast<char32_t>(c), g.xy, own))
        return g;
    g.present = true;
    g.advanceX = own.cellIncX;
    g.advanceY = own.cellIncY;
    g.measured = own;
    if (std::iswalpha(static_cast<wint_t>(c))) {
        if (referenceState == 0)
            referenceState = face.outlineMetrics(kReferenceGlyph, reference, true) ? 1 : -1;
        if (referenceState > 0)
            g.measured = reference;
    }
    return g;
}

// All glyphs of the string in one batch of triangles, each moved by the pen as it stood when
// the glyph was reached; then the pen's move, as drawing the glyphs one by one would leave it.
Font::Cache::ListPtr Font::Cache::compile(GlyphFace& face, const std::wstring& text)
{
    auto list = std::make_shared<Renderer::List>();
    std::vector<const Glyph*> drawn;
    std::size_t coordinates = 0;
    for (wchar_t c : text) {
        const Glyph& g = glyph(face, c);
        if (!g.present)
            continue;
        drawn.push_back(&g);
        coordinates += g.xy.size();
        list->width += g.measured.cellIncX;
        list->height = std::max(list->height, g.measured.blackBoxY);
    }
    list->glyphs = drawn.size();
    if (drawn.empty() || (list->name = glGenLists(1)) == 0)
        return list;
    glNewList(list->name, GL_COMPILE);
    if (coordinates > 0) {
        glBegin(GL_TRIANGLES);
        glNormal3f(0.0f, 0.0f, 1.0f);
    }
    float penX = 0.0f, penY = 0.0f;
    for (const Glyph* g : drawn) {
        for (std::size_t i = 0; i + 1 < g->xy.size(); i += 2)
            glVertex3f(g->xy[i] + penX, g->xy[i + 1] + penY, 0.0f);
        penX += g->advanceX;
        penY += g->advanceY;
    }
    if (coordinates > 0)
        glEnd();
    glTranslatef(penX, penY, 0.0f);
    glEndList();
    return list;
}

Font::Cache::ListPtr Font::Cache::get(GlyphFace& face, const std::wstring& text)
{
    std::weak_ptr<const Renderer::List>& known = strings[text];
    ListPtr list = known.lock();
    if (!list) {
        list = compile(face, text);
        known = list;
    }
    recent.push_back(list);
    if (recent.size() > kRecentStrings)
        recent.pop_front();
    // Forget the strings whose lists are gone, now and then.
    if (strings.size() > sweepAt) {
        for (auto it = strings.begin(); it != strings.end();)
            it = it->second.expired() ? strings.erase(it) : std::next(it);
        sweepAt = std::max(2 * kRecentStrings, 2 * strings.size());
    }
    return list;
}

Font::Renderer::Renderer(std::shared_ptr<const List> list) : m_list(std::move(list)) {}

void Font::Renderer::render() const
{
    if (m_list && m_list->name != 0)
        glCallList(m_list->name);
}

unsigned int Font::Renderer::list() const
{
    return m_list ? m_list->name : 0;
}

std::size_t Font::Renderer::glyphCount() const
{
    return m_list ? m_list->glyphs : 0;
}

Font::Font(const bvxsg::Font& font) : m_cache(std::make_shared<Cache>())
{
    const bool italic = (font.attributes & bvxsg::Font::ITALIC) != 0;
    m_face = GlyphFace::open(font.name(), font.size, false, italic);
    if (!m_face)
        std::fprintf(stderr, "rendermodel: no font could be loaded for the face \"%s\"; its texts are not drawn\n",
                     bvxsys::toUtf8(font.name()).c_str());
}

Font::Font(const Font&) = default;
Font& Font::operator=(const Font&) = default;
Font::~Font() = default;

std::shared_ptr<Font::Renderer> Font::create(DCHandle, int count, const wchar_t* text, float& width, float& height)
{
    width = 0.0f;
    height = 0.0f;
    if (!m_face)
        return nullptr;
    const std::wstring key = text && count > 0 ? std::wstring(text, static_cast<std::size_t>(count)) : std::wstring();
    Cache::ListPtr list = m_cache->get(*m_face, key);
    width = list->width;
    height = list->height;
    return std::make_shared<Renderer>(std::move(list));
}

} // namespace bvxgl
