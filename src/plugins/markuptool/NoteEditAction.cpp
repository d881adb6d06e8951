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
    if (schema && m_markup && NoteTextEditPrompt(m_document, m_markup, m_dialog).run(m_view, x, y, colour)) {
        int index = -1;
        findOrAddColour(m_document, colour, index);
        if (index != -1) {
            fields::colourIndex(*m_markup) = index;
            const auto& list = fields::markupList(*schema);
            const auto it = std::find(list.begin(), list.end(), m_markup);
            const int position = it == list.end() ? -1 : static_cast<int>(it - list.begin());
            auto& hierarchy = fields::colourHierarchy(*schema);
            for (std::vector<int>& group : hierarchy) {
                const auto at = std::find(group.begin(), group.end(), position);
                if (at != group.end()) {
                    group.erase(at);
                    break;
                }
            }
            if (position != -1)
                hierarchy.addChild(index, position);
        }
    }
    if (schema) {
        fields::hoverPicks(*schema).clear();
        fields::pickedEntities(*schema).clear();
    }
}

} // namespace bvxmarkup
