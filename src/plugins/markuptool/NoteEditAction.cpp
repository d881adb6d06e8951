#include "NoteEditAction.h"

#include "MarkupGeometry.h"
#include "framework/SchemaOf.h"

#include <algorithm>

namespace bvxmarkup {

NoteEditAction::NoteEditAction(std::shared_ptr<bvx::IDocument> document, MarkupPtr markup, bvx::HWND view,
                               std::shared_ptr<INoteDialog> dialog)
    : m_document(std::move(document)), m_markup(std::move(markup)), m_view(view), m_dialog(std::move(dialog))
{
}

void NoteEditAction::run(int x, int y)
{
    auto schema = bvx::schema<bvxgl::SCMarkup>(m_document);
    Plane colour;
    if (schema && m_markup && NoteTextEditPrompt(m_document, m_markup, m_dialog).run(m_view, x, y, colour))
        assignColour(m_document, m_markup, colour);
    if (schema) {
        fields::hoverPicks(*schema).clear();
        fields::pickedEntities(*schema).clear();
    }
}

} // namespace bvxmarkup
