/*
 * Builds the wxWidgets dialogs for datum features, datum targets and tolerance frames, and runs
 * them modally for the plug-in. Each run constructs a dialog, presets it when the caller's answer
 * already holds stored values, places it near the given point and copies the controls back into
 * the answer on OK. While a dialog is open, change events feed DatumNameRule or GtolForm, and the
 * dialog shows the resulting name or opens further rows. Presets fill controls without raising
 * events, so they have to bring that logic up to date themselves.
 */
#include "GdtDialogs.h"

#include "MarkupEntities.h"
#include "MarkupTextDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/display.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <algorithm>
#include <cmath>

namespace bvxmarkup {

namespace {

wxString label(unsigned int id, const wchar_t* english) { return wxString(markupText(id, english)); }

// Maps the 8-bit channels to 0..1, so 51 becomes 0.2. Alpha is fixed at 1, whatever the picker
// holds.
Plane colourOf(const wxColourPickerCtrl* picker)
{
    const wxColour c = picker->GetColour();
    return Plane(c.Red() / 255.0f, c.Green() / 255.0f, c.Blue() / 255.0f, 1.0f);
}

std::wstring textOf(const wxTextCtrl* edit) { return edit->GetValue().ToStdWstring(); }

// The missing selection is caught before the cast, since wxNOT_FOUND is negative and would turn
// into a huge index.
std::wstring selectedText(const wxChoice* list)
{
    const int i = list->GetSelection();
    return i == wxNOT_FOUND ? std::wstring() : list->GetString(static_cast<unsigned>(i)).ToStdWstring();
}

// A list of an empty entry and the symbols, the empty one selected.
wxChoice* symbolList(wxWindow* parent, int id, const std::vector<std::wstring>& symbols)
{
    auto* list = new wxChoice(parent, id);
    // The symbols are small at the dialog's font size.
    list->SetFont(list->GetFont().Scaled(1.5f));
    // The empty entry has to stay at index 0: select() falls back to it, and it reads back as
    // "nothing chosen".
    list->Append(wxString());
    for (const std::wstring& s : symbols)
        list->Append(wxString(s));
    list->SetSelection(0);
    return list;
}

// Realize() arranges the buttons in the platform's order and so has to follow both AddButton
// calls. The standard ids let wxDialog end the modal loop by itself, and runModal compares its
// result with wxID_OK.
wxBoxSizer* okCancel(wxDialog* dialog)
{
    auto* buttons = new wxStdDialogButtonSizer();
    auto* ok = new wxButton(dialog, wxID_OK, label(149, L"OK"));
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(dialog, wxID_CANCEL, label(150, L"Cancel")));
    buttons->Realize();
    ok->SetDefault();
    return buttons;
}

wxStaticText* caption(wxWindow* parent, unsigned int id, const wchar_t* english)
{
    return new wxStaticText(parent, wxID_ANY, label(id, english));
}

const int kLabelFlags = wxALIGN_CENTER_VERTICAL | wxRIGHT;

} // namespace

// Takes a point in the view's client coordinates and answers in screen coordinates, the system
// Move() uses for a dialog. The limits are edges, not sizes: a view at x 100 with width 800 gives
// 100 and 900.
void dialogPlaceInView(wxWindow* view, int x, int y, DialogPoint& point, DialogLimits& limits)
{
    const wxPoint at = view->ClientToScreen(wxPoint(x, y));
    wxRect area(view->ClientToScreen(wxPoint(0, 0)), view->GetClientSize());
    // A view reaching past the display's edge keeps the dialog on the display.
    const int display = wxDisplay::GetFromWindow(view);
    // The view's rectangle is kept whole when no display is found or when the two do not overlap,
    // so the limits do not collapse to an empty area.
    if (display != wxNOT_FOUND) {
        const wxRect shown = area.Intersect(wxDisplay(static_cast<unsigned>(display)).GetClientArea());
        if (!shown.IsEmpty())
            area = shown;
    }
    point = DialogPoint{at.x, at.y};
    limits = DialogLimits{area.x, area.y, area.x + area.width, area.y + area.height};
}

// Needs a dialog that already has its final size, which the constructors here provide through
// SetSizerAndFit.
void placeEntityDialog(wxDialog& dialog, const DialogPoint& point, const DialogLimits& limits)
{
    const wxSize size = dialog.GetSize();
    const DialogPoint p = placeDialog(point, size.x, size.y, limits);
    dialog.Move(p.x, p.y);
}

// ---- datum feature and datum target ----

DatumFeatureDlg::DatumFeatureDlg(wxWindow* parent) : DatumFeatureDlg(parent, false) {}

// Shared by both datum dialogs. The symbol list and tolerance edit are created only for a target,
// so a set m_symbol later tells the two kinds apart.
DatumFeatureDlg::DatumFeatureDlg(wxWindow* parent, bool target)
    : wxDialog(parent, wxID_ANY, target ? label(155, L"Add Datum Target") : label(151, L"Add Datum Feature")),
      m_rule(markupText(131, L"Datum_Tag_"))
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this,
                                     target ? label(127, L"Datum Target") : label(123, L"Datum Feature"));
    // The controls are children of the static box itself, not of the dialog, as wxWidgets advises
    // for a wxStaticBoxSizer.
    wxWindow* b = box->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1);
    grid->Add(target ? caption(b, 156, L"Name :") : caption(b, 153, L"Datum Name :"), 0, kLabelFlags);
    m_name = new wxStaticText(b, 1012, wxString(m_rule.name()));
    grid->Add(m_name, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    if (target) {
        grid->Add(caption(b, 157, L"Symbol :"), 0, kLabelFlags);
        m_symbol = symbolList(b, 1013, {std::wstring(1, kDiameterSign)});
        grid->Add(m_symbol, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(caption(b, 158, L"Tolerance :"), 0, kLabelFlags);
        m_tolerance = new wxTextCtrl(b, 1014, L"0.0");
        grid->Add(m_tolerance, 1, wxEXPAND);
    }
    grid->Add(caption(b, 154, L"Datum Ref. :"), 0, kLabelFlags);
    m_letter = new wxTextCtrl(b, 1010, wxString(), wxDefaultPosition, wxSize(50, -1));
    // One character at most, so the name is the prefix plus a single letter.
    m_letter->SetMaxLength(1);
    grid->Add(m_letter, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(caption(b, 159, L"Color :"), 0, kLabelFlags);
    m_colour = new wxColourPickerCtrl(b, 1011, *wxBLACK);
    grid->Add(m_colour, 0, wxALIGN_CENTER_VERTICAL);
    box->Add(grid, 1, wxEXPAND | wxALL, 6);
    top->Add(box, 1, wxEXPAND | wxALL, 8);
    top->Add(okCancel(this), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
    // The tolerance edit is left unbound: the name does not depend on it, and answer() reads it
    // after OK.
    m_letter->Bind(wxEVT_TEXT, &DatumFeatureDlg::onChange, this);
    m_colour->Bind(wxEVT_COLOURPICKER_CHANGED, &DatumFeatureDlg::onChange, this);
    if (m_symbol) {
        m_symbol->Bind(wxEVT_CHOICE, &DatumFeatureDlg::onChange, this);
        m_symbol->SetFocus();
    } else {
        m_letter->SetFocus();
    }
}

// Serves the letter, colour and symbol events alike and recomputes the name from the letter each
// time. With the prefix Datum_Tag_, typing B shows Datum_Tag_B, and deleting the B leaves that
// name standing.
void DatumFeatureDlg::onChange(wxEvent&)
{
    m_rule.letterChanged(textOf(m_letter));
    m_name->SetLabel(wxString(m_rule.name()));
}

// The name comes from the label that onChange and preset keep current. After the letter is
// cleared, the answer has an empty letter beside the last name.
DatumFeatureAnswer DatumFeatureDlg::answer() const
{
    DatumFeatureAnswer a;
    a.letter = textOf(m_letter);
    a.name = m_name->GetLabel().ToStdWstring();
    a.colour = colourOf(m_colour);
    return a;
}

namespace {

// Inverse of colourOf. Rounding returns 0.2 to exactly 51, where cutting off could land one step
// lower; clamping keeps values outside 0..1 from wrapping in the byte. Alpha is dropped.
wxColour colourFrom(const Plane& c)
{
    auto channel = [](float v) {
        return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return wxColour(channel(c[0]), channel(c[1]), channel(c[2]));
}

// A value that is not in the list selects the empty entry, so it is gone from the answer once the
// dialog is confirmed.
void select(wxChoice* list, const std::wstring& value)
{
    const int i = value.empty() ? 0 : list->FindString(wxString(value));
    list->SetSelection(i == wxNOT_FOUND ? 0 : i);
}

} // namespace

// ChangeValue sends no text event, unlike SetValue, so onChange does not run here and the rule and
// label are updated by hand.
void DatumFeatureDlg::preset(const std::wstring& letter, const Plane& colour)
{
    m_letter->ChangeValue(wxString(letter));
    m_colour->SetColour(colourFrom(colour));
    m_rule.letterChanged(letter);
    m_name->SetLabel(wxString(m_rule.name()));
}

// Symbol and tolerance are recovered from the stored text, while letter and colour come from their
// own members through the base preset. The stored name is not used: it is built again from the
// letter.
void DatumTargetDlg::preset(const DatumTargetAnswer& stored)
{
    std::wstring symbol, tolerance;
    datumTargetFieldsOf(stored.text, symbol, tolerance);
    select(m_symbol, symbol);
    m_tolerance->ChangeValue(wxString(tolerance));
    DatumFeatureDlg::preset(stored.letter, stored.colour);
}

// Extends the base answer, whose type differs, so this method hides the base one rather than
// overriding it. The text is composed afresh from the controls.
DatumTargetAnswer DatumTargetDlg::answer() const
{
    const DatumFeatureAnswer datum = DatumFeatureDlg::answer();
    DatumTargetAnswer a;
    a.letter = datum.letter;
    a.name = datum.name;
    a.colour = datum.colour;
    a.text = datumTargetText(selectedText(m_symbol), textOf(m_tolerance), a.letter);
    return a;
}

// ---- feature control frame ----

GtolDlg::GtolDlg(wxWindow* parent, const std::wstring& name) : wxDialog(parent, wxID_ANY, label(160, L"Add Gtol"))
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, label(106, L"Gtol"));
    wxWindow* b = box->GetStaticBox();
    auto* grid = new wxGridBagSizer(6, 8);
    // Registers the edit under its id in m_controls, which the lookup, enabling and event binding
    // below all work from.
    auto addEdit = [&](int id, const wxString& value = wxString()) {
        auto* edit = new wxTextCtrl(b, id, value, wxDefaultPosition, wxSize(90, -1));
        m_controls[id] = edit;
        return edit;
    };
    auto addList = [&](int id, const std::vector<std::wstring>& symbols) {
        wxChoice* list = symbolList(b, id, symbols);
        m_controls[id] = list;
        return list;
    };
    const std::vector<std::wstring> zone = {std::wstring(1, kDiameterSign)};
    const int labelFlags = kLabelFlags;
    grid->Add(new wxStaticText(b, 1003, label(144, L"Name:")), wxGBPosition(0, 0), wxDefaultSpan, labelFlags);
    grid->Add(addEdit(GTOL_NAME, wxString(name)), wxGBPosition(0, 1), wxGBSpan(1, 3), wxEXPAND);
    grid->Add(caption(b, 157, L"Symbol :"), wxGBPosition(1, 0), wxDefaultSpan, labelFlags);
    grid->Add(addList(GTOL_SYMBOL, characteristicSymbols()), wxGBPosition(1, 1), wxDefaultSpan,
              wxALIGN_CENTER_VERTICAL);
    // One entry per grid row. A zone of -1 marks the datum rows, which leave that column empty
    // because a datum has no diameter sign.
    const struct
    {
        unsigned int label;
        const wchar_t* english;
        int zone, edit, modifier;
    } rows[] = {
        {161, L"Tolerance 1 :", GTOL_ZONE1, GTOL_TOLERANCE1, GTOL_MODIFIER1},
        {162, L"Tolerance 2 :", GTOL_ZONE2, GTOL_TOLERANCE2, GTOL_MODIFIER2},
        {163, L"Datum 1 :", -1, GTOL_DATUM1, GTOL_DATUM_MODIFIER1},
        {164, L"Datum 2 :", -1, GTOL_DATUM2, GTOL_DATUM_MODIFIER2},
        {165, L"Datum 3 :", -1, GTOL_DATUM3, GTOL_DATUM_MODIFIER3},
    };
    // Rows 0 and 1 hold the name and the symbol, so the table fills rows 2 to 6.
    int row = 2;
    for (const auto& r : rows) {
        grid->Add(caption(b, r.label, r.english), wxGBPosition(row, 0), wxDefaultSpan, labelFlags);
        if (r.zone != -1)
            grid->Add(addList(r.zone, zone), wxGBPosition(row, 1), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
        grid->Add(addEdit(r.edit), wxGBPosition(row, 2), wxDefaultSpan, wxEXPAND | wxALIGN_CENTER_VERTICAL);
        grid->Add(addList(r.modifier, modifierSymbols()), wxGBPosition(row, 3), wxDefaultSpan,
                  wxALIGN_CENTER_VERTICAL);
        ++row;
    }
    grid->AddGrowableCol(2);
    box->Add(grid, 1, wxEXPAND | wxALL, 6);
    top->Add(box, 0, wxEXPAND | wxALL, 8);

    auto* format = new wxStaticBoxSizer(wxHORIZONTAL, this, label(146, L"Format"));
    wxWindow* fb = format->GetStaticBox();
    format->Add(new wxStaticText(fb, wxID_ANY, label(147, L"Font Size:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The size edit and the colour picker stay out of m_controls: neither contributes to the frame
    // text, and they are usable from the start.
    m_size = new wxTextCtrl(fb, 1005, "10", wxDefaultPosition, wxSize(60, -1), 0, wxTextValidator(wxFILTER_DIGITS));
    format->Add(m_size, 0, wxALIGN_CENTER_VERTICAL);
    m_spin = new wxSpinButton(fb, 1009, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    // preset() limits a stored size to this same range, so the two have to change together.
    m_spin->SetRange(1, 50);
    m_spin->SetValue(10);
    format->Add(m_spin, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    format->Add(new wxStaticText(fb, wxID_ANY, label(148, L"Font Color:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_colour = new wxColourPickerCtrl(fb, 1006, *wxBLACK);
    format->Add(m_colour, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(format, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    auto* preview = new wxStaticBoxSizer(wxVERTICAL, this, label(166, L"Preview"));
    preview->AddSpacer(40);
    top->Add(preview, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    top->Add(okCancel(this), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);

    // Each id in rowControls() must have been registered by now. operator[] would insert a null
    // pointer for a missing one, and Enable would be called on it.
    for (int id : GtolForm::rowControls())
        m_controls[id]->Enable(false);
    m_controls[GTOL_NAME]->SetFocus();
    // The name is skipped because it is no part of the composed text. Lists and edits raise
    // different events, so the cast picks the one to bind.
    for (const auto& entry : m_controls) {
        if (entry.first == GTOL_NAME)
            continue;
        if (auto* l = dynamic_cast<wxChoice*>(entry.second))
            l->Bind(wxEVT_CHOICE, &GtolDlg::onChange, this);
        else
            entry.second->Bind(wxEVT_TEXT, &GtolDlg::onChange, this);
    }
    m_colour->Bind(wxEVT_COLOURPICKER_CHANGED, &GtolDlg::onChange, this);
    m_spin->Bind(wxEVT_SPIN, &GtolDlg::onSpin, this);
}

// Answers null for an unknown id, and list() and edit() also give null when the control is of the
// other kind. Their callers here use the result unchecked, so each id has to be asked for as the
// kind the constructor made.
wxWindow* GtolDlg::control(int id) const
{
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

wxChoice* GtolDlg::list(int id) const { return dynamic_cast<wxChoice*>(control(id)); }
wxTextCtrl* GtolDlg::edit(int id) const { return dynamic_cast<wxTextCtrl*>(control(id)); }

// Reads the rows whether or not they are enabled; an untouched one gives empty strings, which
// GtolForm takes as not filled in.
GtolFields GtolDlg::fields() const
{
    GtolFields f;
    f.symbol = selectedText(list(GTOL_SYMBOL));
    f.zone1 = selectedText(list(GTOL_ZONE1));
    f.tolerance1 = textOf(edit(GTOL_TOLERANCE1));
    f.modifier1 = selectedText(list(GTOL_MODIFIER1));
    f.zone2 = selectedText(list(GTOL_ZONE2));
    f.tolerance2 = textOf(edit(GTOL_TOLERANCE2));
    f.modifier2 = selectedText(list(GTOL_MODIFIER2));
    f.datum1 = textOf(edit(GTOL_DATUM1));
    f.datumModifier1 = selectedText(list(GTOL_DATUM_MODIFIER1));
    f.datum2 = textOf(edit(GTOL_DATUM2));
    f.datumModifier2 = selectedText(list(GTOL_DATUM_MODIFIER2));
    f.datum3 = textOf(edit(GTOL_DATUM3));
    f.datumModifier3 = selectedText(list(GTOL_DATUM_MODIFIER3));
    return f;
}

// Composes the text first, because update() also decides which rows are open. Controls are only
// ever enabled here, matching the form, which never closes a row.
void GtolDlg::onChange(wxEvent&)
{
    m_form.update(fields());
    for (int id : GtolForm::rowControls())
        if (m_form.enabled(id))
            m_controls[id]->Enable(true);
}

// Expects a freshly built dialog, whose name was already given to the constructor. The text is
// split into fields and put back into the controls, where neither SetSelection nor ChangeValue
// raises an event.
void GtolDlg::preset(const GtolAnswer& stored)
{
    const GtolFields f = gtolFieldsOf(stored.text);
    select(list(GTOL_SYMBOL), f.symbol);
    select(list(GTOL_ZONE1), f.zone1);
    edit(GTOL_TOLERANCE1)->ChangeValue(wxString(f.tolerance1));
    select(list(GTOL_MODIFIER1), f.modifier1);
    select(list(GTOL_ZONE2), f.zone2);
    edit(GTOL_TOLERANCE2)->ChangeValue(wxString(f.tolerance2));
    select(list(GTOL_MODIFIER2), f.modifier2);
    edit(GTOL_DATUM1)->ChangeValue(wxString(f.datum1));
    select(list(GTOL_DATUM_MODIFIER1), f.datumModifier1);
    edit(GTOL_DATUM2)->ChangeValue(wxString(f.datum2));
    select(list(GTOL_DATUM_MODIFIER2), f.datumModifier2);
    edit(GTOL_DATUM3)->ChangeValue(wxString(f.datum3));
    select(list(GTOL_DATUM_MODIFIER3), f.datumModifier3);
    // Without a stored size, the constructor's 10 stays. The edit shows the stored string
    // unchanged while the spin button gets the limited number: a parsed 72 puts the spin at 50.
    if (!stored.fontSize.empty()) {
        m_size->ChangeValue(wxString(stored.fontSize));
        m_spin->SetValue(std::max(1, std::min(50, parseFontSize(stored.fontSize))));
    }
    m_colour->SetColour(colourFrom(stored.colour));
    // Stands in for the events that did not fire: it opens the rows the stored fields call for and
    // composes the text. Without it, pressing OK straight away would answer an empty text. The
    // handler ignores its argument, so a blank event will do.
    wxCommandEvent none;
    onChange(none);
}

// Mirrors the new position into the edit, which is what answer() reads for the size.
void GtolDlg::onSpin(wxSpinEvent& event) { m_size->ChangeValue(wxString::Format("%d", event.GetPosition())); }

// The text is the one composed at the last change, not read from the controls again, so whatever
// alters a control without an event has to be followed by onChange. The size is passed on as
// typed.
GtolAnswer GtolDlg::answer() const
{
    GtolAnswer a;
    a.name = textOf(edit(GTOL_NAME));
    a.text = m_form.text();
    a.fontSize = textOf(m_size);
    a.colour = colourOf(m_colour);
    return a;
}

// ---- shown modally ----

namespace {

// Leaves the answer as the caller had it unless the dialog closes with OK. Dialog is deduced as
// the concrete class, so answer() resolves to the version that matches Answer.
template <class Dialog, class Answer>
bool runModal(Dialog& dialog, const DialogPoint& point, const DialogLimits& limits, Answer& answer)
{
    placeEntityDialog(dialog, point, limits);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    answer = dialog.answer();
    return true;
}

// Has to run before the dialog is constructed, as its result is the parent. Without an application
// object the dialog gets no parent.
wxWindow* owner()
{
    // A modal dialog opened from a button-up handler must not leave the view holding the mouse.
    if (wxWindow* captured = wxWindow::GetCapture())
        captured->ReleaseMouse();
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

} // namespace

// The answer is read as well as written: a letter in it on entry means a stored datum is being
// edited and fills the dialog, while an empty one opens it with its defaults.
bool WxGdtDialogs::datumFeature(const DialogPoint& point, const DialogLimits& limits, DatumFeatureAnswer& answer)
{
    DatumFeatureDlg dialog(owner());
    if (!answer.letter.empty())
        dialog.preset(answer.letter, answer.colour);
    return runModal(dialog, point, limits, answer);
}

// Here too the letter decides about the preset, although symbol and tolerance come from the text.
bool WxGdtDialogs::datumTarget(const DialogPoint& point, const DialogLimits& limits, DatumTargetAnswer& answer)
{
    DatumTargetDlg dialog(owner());
    if (!answer.letter.empty())
        dialog.preset(answer);
    return runModal(dialog, point, limits, answer);
}

// The name goes in through the constructor for new and stored frames alike; a non-empty text on
// entry marks a stored one and brings its fields, size and colour along.
bool WxGdtDialogs::gtol(const DialogPoint& point, const DialogLimits& limits, const std::wstring& name,
                        GtolAnswer& answer)
{
    GtolDlg dialog(owner(), name);
    if (!answer.text.empty())
        dialog.preset(answer);
    return runModal(dialog, point, limits, answer);
}

// Each call makes new dialog objects, which the returned struct owns through shared pointers.
EntityDialogs wxEntityDialogs()
{
    return EntityDialogs{std::make_shared<WxNoteDialog>(), std::make_shared<WxGdtDialogs>()};
}

} // namespace bvxmarkup
