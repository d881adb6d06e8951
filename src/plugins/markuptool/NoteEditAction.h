// Editing a stored note on a double click: the note dialog next to the pointer; on OK the new
// text and size are in place and the note moves to the chosen colour.
#pragma once

#include "NotePrompts.h"

namespace bvxmarkup {

class NoteEditAction
{
public:
    NoteEditAction(std::shared_ptr<bvx::IDocument> document, MarkupPtr markup, bvx::HWND view,
                   std::shared_ptr<INoteDialog> dialog);
    void run(int x, int y);

private:
    std::shared_ptr<bvx::IDocument> m_document;
    MarkupPtr m_markup;
    bvx::HWND m_view;
    std::shared_ptr<INoteDialog> m_dialog;
};

} // namespace bvxmarkup
