/*
 * Asks for a note's name and text in a modal dialog that opens at the tapped point and is kept
 * inside the visible part of the view. WxNoteDialog::ask turns the tap and the view into screen
 * coordinates, runs the dialog and reads both boxes afterwards. The dialog places itself once when
 * built and again when its real size on the screen is known. It also owns an on-screen keyboard, a
 * child process started when the description gets the focus and ended by either button.
 */
#include "NoteDialog.h"

#include "TouchTexts.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>

extern char** environ;

namespace bvxtouch {

// GetRight() and GetBottom() are the last pixels inside, hence the + 1. For a view from 0 to 799,
// a dialog 300 wide and a tap at 700, left is min(700, 500) = 500. The outer max wins when the
// dialog is larger than the view, so its top left corner stays visible.
wxPoint dialogCorner(const wxPoint& tap, const wxRect& view, const wxSize& dialog)
{
    const int left = std::max(view.GetLeft(), std::min(tap.x, view.GetRight() + 1 - dialog.GetWidth()));
    const int top = std::max(view.GetTop(), std::min(tap.y, view.GetBottom() + 1 - dialog.GetHeight()));
    return wxPoint(left, top);
}

void OnScreenKeyboard::show()
{
    // With WNOHANG, waitpid gives 0 while the child still runs, so no second keyboard is started.
    // If the user has closed it, the same call collects the ended process and a new one is started
    // below.
    if (m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0)
        return;
    m_pid = -1;
    char program[] = "onboard";
    char* argv[] = {program, nullptr};
    pid_t pid = -1;
    // If the program cannot be started, m_pid stays -1 and the dialog works without it.
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) == 0)
        m_pid = pid;
}

void OnScreenKeyboard::close()
{
    // The guard matters beyond saving a call: kill() takes 0 and negative numbers as process
    // groups, and -1 as every process it may signal.
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    // Waits for the child to end so that no zombie is left; the dialog stands still until then.
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

TouchMarkupDialog::TouchMarkupDialog(wxWindow* owner, const wxPoint& tap, const wxRect& view,
                                     const wxString& proposedName)
    : wxDialog(owner, wxID_ANY, wxString(touchText(320, L"Add markup")), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU),
      m_tap(tap), m_view(view)
{
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, wxString(touchText(325, L"Text")));
    auto* grid = new wxFlexGridSizer(2, 8, 8);
    grid->AddGrowableCol(1);
    grid->AddGrowableRow(1);
    grid->Add(new wxStaticText(group->GetStaticBox(), wxID_ANY, wxString(touchText(323, L"Name:"))), 0,
              wxALIGN_CENTER_VERTICAL);
    m_name = new wxTextCtrl(group->GetStaticBox(), wxID_ANY, proposedName, wxDefaultPosition, wxSize(330, -1));
    grid->Add(m_name, 1, wxEXPAND);
    grid->Add(new wxStaticText(group->GetStaticBox(), wxID_ANY, wxString(touchText(324, L"Description:"))), 0,
              wxALIGN_TOP);
    m_description = new wxTextCtrl(group->GetStaticBox(), wxID_ANY, wxEmptyString, wxDefaultPosition,
                                   wxSize(330, 130), wxTE_MULTILINE | wxHSCROLL);
    grid->Add(m_description, 1, wxEXPAND);
    group->Add(grid, 1, wxEXPAND | wxALL, 8);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, wxString(touchText(321, L"OK")));
    auto* cancel = new wxButton(this, wxID_CANCEL, wxString(touchText(322, L"Cancel")));
    ok->SetDefault();
    buttons->AddStretchSpacer();
    buttons->Add(ok, 0, wxRIGHT, 8);
    buttons->Add(cancel);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(group, 1, wxEXPAND | wxALL, 10);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    // Needs the size that the fit in the line above has just set.
    Move(dialogCorner(tap, view, GetSize()));
    // The window manager's frame (title bar, borders) is known only once the dialog is on the
    // screen, and it makes the dialog larger than when it was placed: placed again then.
    Bind(wxEVT_SHOW, [this](wxShowEvent& e) {
        e.Skip();
        if (e.IsShown())
            CallAfter([this] { keepInside(); });
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        // Size events also come before the dialog is shown; those are left to the placing on show.
        if (IsShown())
            CallAfter([this] { keepInside(); });
    });

    // Focus events do not travel up to the parent window, so the handler sits on the box itself.
    // Coming back to the box is harmless, as show() starts nothing while a keyboard runs.
    m_description->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
        m_keyboard.show();
        e.Skip();
    });
    // OK and Cancel end the keyboard that was started for the dialog.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        m_keyboard.close();
        // Skip lets wxDialog's own handler run, which ends the modal loop; without it the button
        // would not close the dialog.
        e.Skip();
    }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        m_keyboard.close();
        e.Skip();
    }, wxID_CANCEL);
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& e) {
        e.Skip();
        // The name is already proposed, so typing starts in the description; this focus also
        // brings up the keyboard.
        m_description->SetFocus();
    });
}

// Measures the dialog with its frame, and moves it only if the corner really changes, so a dialog
// too large for the view comes to rest at the view's top left corner.
void TouchMarkupDialog::keepInside()
{
    const wxRect placed = GetScreenRect();
    if (m_view.Contains(placed))
        return;
    const wxPoint corner = dialogCorner(m_tap, m_view, placed.GetSize());
    if (corner != placed.GetPosition())
        Move(corner);
}

wxString TouchMarkupDialog::name() const { return m_name->GetValue(); }

wxString TouchMarkupDialog::description() const { return m_description->GetValue(); }

bool WxNoteDialog::ask(const NoteDialogPlace& place, const std::wstring& proposedName, std::wstring& name,
                       std::wstring& description)
{
    auto* view = static_cast<wxWindow*>(place.view);
    wxWindow* owner = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    wxPoint tap(place.x, place.y);
    wxRect area(0, 0, 800, 600);
    if (view) {
        // The manipulators get the view's pixels; the window works in its own (scaled) units.
        const double scale = view->GetContentScaleFactor() > 0 ? view->GetContentScaleFactor() : 1.0;
        // At a scale of 2, a tap at pixel 300 is position 150 in the window's own units.
        tap = view->ClientToScreen(wxPoint(int(place.x / scale), int(place.y / scale)));
        area = wxRect(view->ClientToScreen(wxPoint(0, 0)), view->GetClientSize());
        // A view reaching past the screen's usable area (a window larger than the screen)
        // keeps the dialog on the screen all the same.
        const int display = wxDisplay::GetFromWindow(view);
        const wxRect usable = wxDisplay(display != wxNOT_FOUND ? unsigned(display) : 0u).GetClientArea();
        // Without an overlap the view's own area is kept, since an intersection would leave an
        // empty one to place the dialog in.
        if (usable.Intersects(area))
            area.Intersect(usable);
        owner = wxGetTopLevelParent(view);
    }
    // The dialog runs its own loop inside the view's button-up handling: nothing may keep the
    // pointer captured meanwhile.
    if (wxWindow* captured = wxWindow::GetCapture())
        captured->ReleaseMouse();
    TouchMarkupDialog dialog(owner, tap, area, wxString(proposedName));
    const bool ok = dialog.ShowModal() == wxID_OK;
    // ShowModal only hides the dialog, so the boxes can still be read here, before the object goes
    // out of scope.
    name = dialog.name().ToStdWstring();
    description = dialog.description().ToStdWstring();
    return ok;
}

} // namespace bvxtouch
