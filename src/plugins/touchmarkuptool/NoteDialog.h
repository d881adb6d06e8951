// The touch note's dialog: a name and a multi-line description, opened at the tapped point and
// kept inside the view. While the description box has the focus the on-screen keyboard
// (onboard, when installed) is up; the dialog ends the keyboard it started.
#pragma once

#include "NoteBuilder.h"

#include <sys/types.h>

#include <wx/dialog.h>
#include <wx/gdicmn.h>

class wxTextCtrl;

namespace bvxtouch {

// The top-left corner of a dialog of the given size opened at the tapped screen point: moved
// left or up just enough to keep its right and bottom edges inside the view's screen rectangle,
// never past the view's left or top edge.
wxPoint dialogCorner(const wxPoint& tap, const wxRect& view, const wxSize& dialog);

// The on-screen keyboard program, started with fixed arguments (no shell) and ended by the pid
// that was started, nothing else.
class OnScreenKeyboard
{
public:
    ~OnScreenKeyboard() { close(); }
    // Starts the keyboard unless the one started before still runs; a missing program is no error.
    void show();
    void close();
    bool running() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
};

class TouchMarkupDialog : public wxDialog
{
public:
    // tap: the tapped point in screen coordinates; view: the view's screen rectangle.
    TouchMarkupDialog(wxWindow* owner, const wxPoint& tap, const wxRect& view, const wxString& proposedName);

    wxString name() const;
    wxString description() const;
    wxTextCtrl* nameBox() const { return m_name; }
    wxTextCtrl* descriptionBox() const { return m_description; }

private:
    // Moves the dialog, its window frame included, back inside the view when it reaches out.
    void keepInside();

    wxPoint m_tap;
    wxRect m_view;
    wxTextCtrl* m_name = nullptr;
    wxTextCtrl* m_description = nullptr;
    OnScreenKeyboard m_keyboard;
};

// The real dialog behind the note builder.
class WxNoteDialog : public INoteDialog
{
public:
    bool ask(const NoteDialogPlace& place, const std::wstring& proposedName, std::wstring& name,
             std::wstring& description) override;
};

} // namespace bvxtouch
