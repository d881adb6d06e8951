// Asking the user for a note's text, name, size and colour. The dialog itself sits behind
// INoteDialog (the plug-in shows a real one, tests answer for it); the two prompts decide
// what a new note and an edited note propose and accept.
#pragma once

#include "MarkupFields.h"

#include "framework/Handles.h"

#include <string>

namespace bvxmarkup {

// Where a dialog of a markup entity opens: its top-left corner and the rectangle it is kept
// inside, in screen pixels (only the right and bottom edges move it; right and bottom are
// exclusive).
struct DialogPoint
{
    int x = 0;
    int y = 0;
};
struct DialogLimits
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
// The top-left corner for a dialog of the size opened at the point: moved left and up so that
// it ends at the limits' right and bottom edges; no correction at the left or top.
DialogPoint placeDialog(const DialogPoint& at, int width, int height, const DialogLimits& limits);

// What the dialog opens with. x, y: the click in the view's client pixels; the dialog opens
// there, kept inside the view. With onScreen the dialog opens at point instead, kept inside
// limits (the markup entities give both).
struct NoteDialogRequest
{
    bvx::HWND view = nullptr;
    int x = 0;
    int y = 0;
    bool onScreen = false;
    DialogPoint point;
    DialogLimits limits;
    std::wstring name;
    std::wstring text;          // empty for a new note; then the name can be edited
    Plane colour = Plane(0, 0, 0, 1);
    int fontSize = 8;
};

// What the user confirmed: the size as typed.
struct NoteDialogAnswer
{
    std::wstring name;
    std::wstring text;
    std::wstring fontSize;
    Plane colour = Plane(0, 0, 0, 1);
};

class INoteDialog
{
public:
    virtual ~INoteDialog() = default;
    // Shows the dialog modally; true on OK.
    virtual bool show(const NoteDialogRequest& request, NoteDialogAnswer& answer) = 0;
};

// The typed font size as a whole number; 0 unless it is 1 to 100.
int parseFontSize(const std::wstring& text);

// A new note: proposes "Note (n)" for n markup PMI; succeeds with a non-empty text and name
// and a size of 1 to 100 (height = size / 10).
class NewNoteTextPrompt
{
public:
    NewNoteTextPrompt(std::shared_ptr<bvx::IDocument> document, std::shared_ptr<INoteDialog> dialog);
    bool run(bvx::HWND view, int x, int y, std::wstring& name, std::wstring& text, float& height, Plane& colour);

private:
    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<INoteDialog> m_dialog;
};

// A stored note: shows its name (read-only), text, size and colour; on OK replaces its lines.
// Stops when the note's colour index names no palette entry.
class NoteTextEditPrompt
{
public:
    NoteTextEditPrompt(std::shared_ptr<bvx::IDocument> document, MarkupPtr markup,
                       std::shared_ptr<INoteDialog> dialog);
    bool run(bvx::HWND view, int x, int y, Plane& colour);

private:
    std::shared_ptr<bvx::IDocument> m_document;
    MarkupPtr m_markup;
    std::shared_ptr<INoteDialog> m_dialog;
};

// The PMI name of a stored markup, found by the record itself; empty when it has none.
std::wstring markupPmiName(const std::shared_ptr<bvx::IDocument>& document, const MarkupPtr& markup);
// A text of the tool's string table; the fallback when the table has none.
std::wstring markupText(unsigned int id, const wchar_t* fallback);

} // namespace bvxmarkup
