// A text note of the touch tool: the name and the description asked for in the note dialog,
// stored as a PMI record under the model's root node with one text per description line, the
// lines measured with the glyph service in the note font, and shown at once.
#pragma once

#include "TouchGeometry.h"

#include "framework/Handles.h"

#include <memory>
#include <string>

namespace bvx {
class IDocument;
}

namespace bvxtouch {

// Where the dialog opens: the tapped point in the view's client coordinates (the dialog keeps
// inside the view).
struct NoteDialogPlace
{
    bvx::HWND view = nullptr;
    int x = 0;
    int y = 0;
};

class INoteDialog
{
public:
    virtual ~INoteDialog();
    // Shows the dialog with the proposed name; true on OK. name and description hold the
    // boxes' texts afterwards, also after Cancel.
    virtual bool ask(const NoteDialogPlace& place, const std::wstring& proposedName, std::wstring& name,
                     std::wstring& description) = 0;
};

// The size of one line of text in the note font, in pixels (cx the advance, cy the line height).
class ITextMeasurer
{
public:
    virtual ~ITextMeasurer();
    virtual void extent(const std::wstring& line, int& cx, int& cy) = 0;
};

// Measures with the glyph service's metrics of a face (found through the font look-up) at a
// GDI font height; without any installed face every extent is 0.
std::shared_ptr<ITextMeasurer> glyphMeasurer(const std::wstring& face, int height);
// The measure of a note's lines: the note font at the 16-pixel cell of a view's default text,
// the size the note's height (cell height x r / 320) counts in.
std::shared_ptr<ITextMeasurer> noteMeasurer();

class NoteBuilder
{
public:
    NoteBuilder(std::shared_ptr<bvx::IDocument> document, int fontKey, std::shared_ptr<INoteDialog> dialog,
                std::shared_ptr<ITextMeasurer> measurer);
    // The new note's PMI key; -1 when the dialog was cancelled, a text was left empty or the
    // document has no PMI table.
    int create(const NoteDialogPlace& place, const Matrix& placement);

private:
    std::shared_ptr<bvx::IDocument> m_document;
    int m_fontKey;
    std::shared_ptr<INoteDialog> m_dialog;
    std::shared_ptr<ITextMeasurer> m_measurer;
};

// The proposed name of the next note: "Note(N)", N the number of markup PMI keys so far.
std::wstring proposedNoteName(const std::shared_ptr<bvx::IDocument>& document);

} // namespace bvxtouch
