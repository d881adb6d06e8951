// Notes and notes with a leader: the preview while the pointer moves, the final note on the
// click (asked for in the note dialog and filed as a Text3D PMI), and the re-shaped note when
// a stored one is dragged.
#pragma once

#include "MarkupFields.h"
#include "NotePrompts.h"

#include <string>

namespace bvx {
class IApplication;
class IUpdater;
}
namespace bvxgl {
class Font;
class IRendererFactory;
}

namespace bvxmarkup {

class NoteMarkupBuilder
{
public:
    // mode: -1 re-shaping a stored note, 0 a free note, 1 a note with a leader.
    NoteMarkupBuilder(std::shared_ptr<bvx::IApplication> application, std::shared_ptr<bvxgl::IRendererFactory> factory,
                      std::shared_ptr<bvx::IDocument> document, std::shared_ptr<bvx::IUpdater> updater,
                      std::shared_ptr<bvxgl::Font> font, MarkupPtr markup, const Vec3& anchor, int mode,
                      std::shared_ptr<INoteDialog> dialog);

    // The marker size when already known (0 or less: worked out from the model's box).
    void setSize(float size) { m_size = size; }
    // x, y: the pointer in view pixels; leader: draw the leader whatever the mode.
    void build(int x, int y, bool preview, bool leader);
    void createAttachedNotePmi(const Pick& pick, const std::wstring& name);
    void createNotePmi(const std::wstring& name);

private:
    std::shared_ptr<bvx::IApplication> m_application;
    std::shared_ptr<bvxgl::IRendererFactory> m_factory;
    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<bvx::IUpdater> m_updater;
    std::shared_ptr<bvxgl::Font> m_font;
    MarkupPtr m_markup;
    Vec3 m_anchor;
    int m_mode;
    std::shared_ptr<INoteDialog> m_dialog;
    float m_size = -1.0f;
};

// The marker size of markups: the model's bounding-sphere radius / 25, times the zoom (a
// zoom more than 0.001 above 1 counts as 1).
float markupSize(const std::shared_ptr<bvx::IDocument>& document);

} // namespace bvxmarkup
