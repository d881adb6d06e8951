#include "MarkupTextDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/clrpicker.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <cmath>

namespace bvxmarkup {

namespace {

wxString label(unsigned int id, const wchar_t* english) { return wxString(markupText(id, english)); }

wxColour toColour(const Plane& c)
{
    auto byte = [](float v) { return static_cast<unsigned char>(std::max(0.0f, std::min(255.0f, v * 255.0f))); };
    return wxColour(byte(c[0]), byte(c[1]), byte(c[2]));
}

} // namespace

wxPoint MarkupTextDlg::place(const wxPoint& at, const wxSize& size, const wxRect& limits)
{
    const DialogPoint p = placeDialog(DialogPoint{at.x, at.y}, size.x, size.y,
                                      DialogLimits{limits.x, limits.y, limits.GetRight() + 1, limits.GetBottom() + 1});
    return wxPoint(p.x, p.y);
}

MarkupTextDlg::MarkupTextDlg(wxWindow* parent, const NoteDialogRequest& request)
    // A stored note (its text given) is edited, not added.
    :
    wxDialog(parent, wxID_ANY, request.text.empty() ? label(142, L"Add Markup") : label(174, L"Edit Markup"))
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* textBox = new wxStaticBoxSizer(wxVERTICAL, this, label(143, L"Text"));
    auto* grid = new wxFlexGridSizer(2, 5, 5);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(textBox->GetStaticBox(), wxID_ANY, label(144, L"Name:")), 0, wxALIGN_CENTER_VERTICAL);
    m_name = new wxTextCtrl(textBox->GetStaticBox(), wxID_ANY, request.name);
    grid->Add(m_name, 1, wxEXPAND);
    grid->Add(new wxStaticText(textBox->GetStaticBox(), wxID_ANY, label(145, L"Description:")), 0, wxALIGN_TOP);
    m_text = new wxTextCtrl(textBox->GetStaticBox(), wxID_ANY, request.text, wxDefaultPosition, wxSize(260, 90),
                            wxTE_MULTILINE);
    grid->Add(m_text, 1, wxEXPAND);
    textBox->Add(grid, 1, wxEXPAND | wxALL, 5);
    top->Add(textBox, 1, wxEXPAND | wxALL, 8);

    auto* formatBox = new wxStaticBoxSizer(wxHORIZONTAL, this, label(146, L"Format"));
    wxWindow* fb = formatBox->GetStaticBox();
    formatBox->Add(new wxStaticText(fb, wxID_ANY, label(147, L"Font Size:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_accepted = request.fontSize >= 1 && request.fontSize <= 100 ? request.fontSize : 8;
    m_size = new wxTextCtrl(fb, wxID_ANY, wxString::Format("%d", m_accepted), wxDefaultPosition, wxSize(60, -1), 0,
                            wxTextValidator(wxFILTER_DIGITS));
    formatBox->Add(m_size, 0, wxALIGN_CENTER_VERTICAL);
    m_spin = new wxSpinButton(fb, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    m_spin->SetRange(1, 100);
    m_spin->SetValue(m_accepted);
    formatBox->Add(m_spin, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    formatBox->Add(new wxStaticText(fb, wxID_ANY, label(148, L"Font Color:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_colour = new wxColourPickerCtrl(fb, wxID_ANY, toColour(request.colour));
    formatBox->Add(m_colour, 0, wxALIGN_CENTER_VERTICAL);
    // "Default" gives back the colour the dialog opened with: black for a new note, the note's
    // own colour when a stored one is edited.
    m_default = new wxButton(fb, wxID_ANY, label(132, L"&Default"), wxDefaultPosition, wxDefaultSize,
                             wxBU_EXACTFIT);
    const wxColour opened = toColour(request.colour);
    m_default->Bind(wxEVT_BUTTON, [this, opened](wxCommandEvent&) { m_colour->SetColour(opened); });
    formatBox->Add(m_default, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
    top->Add(formatBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

    auto* buttons = new wxStdDialogButtonSizer();
    auto* ok = new wxButton(this, wxID_OK, label(149, L"OK"));
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, label(150, L"Cancel")));
    buttons->Realize();
    top->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
    ok->SetDefault();

    if (!request.text.empty())
        m_name->SetEditable(false);
    else
        m_text->SetFocus();
    m_size->Bind(wxEVT_TEXT, &MarkupTextDlg::onSizeText, this);
    m_spin->Bind(wxEVT_SPIN, &MarkupTextDlg::onSpin, this);
}

void MarkupTextDlg::onSizeText(wxCommandEvent&)
{
    if (m_restoring)
        return;
    const int v = parseFontSize(m_size->GetValue().ToStdWstring());
    unsigned long raw = 0;
    const bool number = m_size->GetValue().ToULong(&raw);
    if (v >= 1) {
        m_accepted = v;
        m_spin->SetValue(v);
    } else if (number && raw > 100) {
        // Too large: back to the last size accepted.
        m_restoring = true;
        m_size->ChangeValue(wxString::Format("%d", m_accepted));
        m_restoring = false;
    }
}

void MarkupTextDlg::onSpin(wxSpinEvent& event)
{
    m_accepted = event.GetPosition();
    m_restoring = true;
    m_size->ChangeValue(wxString::Format("%d", m_accepted));
    m_restoring = false;
}

NoteDialogAnswer MarkupTextDlg::answer() const
{
    NoteDialogAnswer a;
    a.name = m_name->GetValue().ToStdWstring();
    a.text = m_text->GetValue().ToStdWstring();
    a.fontSize = m_size->GetValue().ToStdWstring();
    const wxColour c = m_colour->GetColour();
    a.colour = Plane(c.Red() / 255.0f, c.Green() / 255.0f, c.Blue() / 255.0f, 1.0f);
    return a;
}

bool WxNoteDialog::show(const NoteDialogRequest& request, NoteDialogAnswer& answer)
{
    // A modal dialog opened from a button-up handler must not leave the view holding the mouse.
    if (wxWindow* captured = wxWindow::GetCapture())
        captured->ReleaseMouse();
    auto* view = static_cast<wxWindow*>(request.view);
    wxWindow* owner = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    MarkupTextDlg dialog(owner, request);
    if (request.onScreen) {
        const wxSize size = dialog.GetSize();
        const DialogPoint p = placeDialog(request.point, size.x, size.y, request.limits);
        dialog.Move(p.x, p.y);
    } else if (view) {
        const wxPoint at = view->ClientToScreen(wxPoint(request.x, request.y));
        const wxRect limits(view->ClientToScreen(wxPoint(0, 0)), view->GetClientSize());
        dialog.Move(MarkupTextDlg::place(at, dialog.GetSize(), limits));
    }
    if (dialog.ShowModal() != wxID_OK)
        return false;
    answer = dialog.answer();
    return true;
}

} // namespace bvxmarkup
