#pragma once
// An outline font for 3D text: a string is drawn with one display list holding all its glyphs
// in one batch of triangles, built by the glyph service (GlyphFace). The glyph outlines and
// metrics stay with the font; a string in use, or made a short while ago, answers the list it
// has, so a text made again costs no compile. Needs the GL context current for create() and for
// the destruction of the font and of its renderers.
#include "rendermodel/GlyphFace.h"
#include "rendermodel/Handles.h"
#include "rendermodel/IRenderer.h"
#include "rendermodel/rendermodel_export.h"

#include <cstddef>
#include <memory>

namespace bvxsg {
class Font;
}

namespace bvxgl {

class RENDERMODEL_API Font
{
public:
    // Draws one string: a single call of its list, which leaves the pen (the model-view
    // matrix) moved by the string's advance.
    class RENDERMODEL_API Renderer : public IRenderer
    {
    public:
        struct List;
        explicit Renderer(std::shared_ptr<const List> list);
        void render() const override;
        // The display list of the string, 0 when it has no glyph.
        unsigned int list() const;
        // Number of the string's characters that have a glyph (drawn or blank).
        std::size_t glyphCount() const;

    private:
        std::shared_ptr<const List> m_list;
    };

    // Looks the face up; when no font can be loaded for it the font has no face, creates no
    // renderer, and says so once on the error stream.
    explicit Font(const bvxsg::Font& font);
    // Copies share the face, the glyphs and the string cache.
    Font(const Font&);
    Font& operator=(const Font&);
    ~Font();

    bool isValid() const { return m_face != nullptr; }
    const std::shared_ptr<GlyphFace>& face() const { return m_face; }

    // The renderer for the first `count` characters of text, with the string's width (sum of
    // advances) and height (largest inked height) in em units; characters no face holds are
    // skipped. Letters are measured with the reference glyph U+5F5F of the face when it has
    // one, else with their own metrics. The same text answers the same list while a renderer
    // of it lives (or it was made recently). An empty pointer (width = height = 0) without a
    // face.
    std::shared_ptr<Renderer> create(DCHandle dc, int count, const wchar_t* text, float& width, float& height);

private:
    struct Cache;
    std::shared_ptr<GlyphFace> m_face;
    std::shared_ptr<Cache> m_cache;
};

} // namespace bvxgl
