// The note dialog "Add Markup" ("Edit Markup" for a stored note): name, text, font size (1 to
// 100) and colour of a note, opened next to the click and kept inside the view. A stored note's
// name cannot be changed.
#pragma once

#include "NotePrompts.h"

#include <wx/dialog.h>

class wxButton;
class wxColourPickerCtrl;
class wxSpinButton;
class wxSpinEvent;
class wxTextCtrl;

namespace bvxmarkup {

class MarkupTextDlg : public wxDialog
{
public:
    MarkupTextDlg(wxWindow* parent, const NoteDialogRequest& request);

    NoteDialogAnswer answer() const;
    wxTextCtrl* nameCtrl() const { return m_name; }
    wxTextCtrl* textCtrl() const { return m_text; }
    wxTextCtrl* sizeCtrl() const { return m_size; }
    wxColourPickerCtrl* colourCtrl() const { return m_colour; }
    wxButton* defaultColourButton() const { return m_default; }
    // The last size accepted (what typing above 100 goes back to).
    int acceptedSize() const { return m_accepted; }

    // Places the dialog's top-left at the point, moved left and up so that it ends inside the
    // limits (screen coordinates); no correction at the left or top.
    static wxPoint place(const wxPoint& at, const wxSize& size, const wxRect& limits);

private:
    void onSizeText(wxCommandEvent& event);
    void onSpin(wxSpinEvent& event);

    wxTextCtrl* m_name = nullptr;
    wxTextCtrl* m_text = nullptr;
    wxTextCtrl* m_size = nullptr;
    wxSpinButton* m_spin = nullptr;
    wxColourPickerCtrl* m_colour = nullptr;
    wxButton* m_default = nullptr;
    int m_accepted = 8;
    bool m_restoring = false;
};

// The dialog shown modally over the program's main window.
class WxNoteDialog : public INoteDialog
{
public:
    bool show(const NoteDialogRequest& request, NoteDialogAnswer& answer) override;
};

} // namespace bvxmarkup
