/*
 * Builds the Compare Files dialog and decides when it may close with OK. The constructor lays out
 * two file pickers, a message line and the Compare button, then ties browsing and typing to
 * onChange, which enables the button, and the button to onCompare, which ends the dialog or says
 * why it stays open. Both handlers read the names through reference() and compared(), as does the
 * caller once the dialog has ended.
 */
#include "CompareDialog.h"

#include "CompareLogic.h"

#include <wx/button.h>
#include <wx/filepicker.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace bvxcompare {

namespace {

wxFilePickerCtrl* makePicker(wxWindow* parent, const wxString& wildcard, unsigned int cue)
{
    auto* picker = new wxFilePickerCtrl(parent, wxID_ANY, wxEmptyString, wxString(text(T_DIALOG_CAPTION)), wildcard,
                                        wxDefaultPosition, wxSize(480, -1),
                                        wxFLP_OPEN | wxFLP_USE_TEXTCTRL);
    if (wxTextCtrl* box = picker->GetTextCtrl())
        box->SetHint(wxString(text(cue)));
    return picker;
}

} // namespace

CompareFilesDialog::CompareFilesDialog(wxWindow* parent, const std::vector<std::wstring>& formats,
                                       const std::wstring& reference)
    : wxDialog(parent, wxID_ANY, wxString(text(T_DIALOG_CAPTION)), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX)
{
    const wxString wildcard(browseFilter(formats, text(T_ALL_FILES)));
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, wxString(text(T_GROUP)));
    m_reference = makePicker(group->GetStaticBox(), wildcard, T_REFERENCE_CUE);
    m_compare = makePicker(group->GetStaticBox(), wildcard, T_COMPARE_CUE);
    // Each field is labelled: the cue goes once the field holds a name (the proposed reference).
    auto* fields = new wxFlexGridSizer(2, 6, 6);
    fields->AddGrowableCol(1);
    auto addField = [&](unsigned int label, wxFilePickerCtrl* picker) {
        fields->Add(new wxStaticText(group->GetStaticBox(), wxID_ANY, wxString(text(label))), 0,
                    wxALIGN_CENTER_VERTICAL);
        fields->Add(picker, 1, wxEXPAND);
    };
    addField(T_REFERENCE_LABEL, m_reference);
    addField(T_COMPARE_LABEL, m_compare);
    group->Add(fields, 0, wxEXPAND | wxALL, 6);
    // The message is still empty when SetSizerAndFit measures the dialog, so a fixed size keeps
    // room for the text onCompare sets later.
    m_message = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(480, 34));
    m_ok = new wxButton(this, wxID_OK, wxString(text(T_COMPARE)));
    m_ok->SetDefault();
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(group, 0, wxEXPAND | wxALL, 8);
    top->Add(m_message, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
    top->Add(m_ok, 0, wxALIGN_CENTER | wxALL, 8);
    SetSizerAndFit(top);
    CentreOnParent();

    if (!reference.empty()) {
        m_reference->SetPath(wxString(reference));
        m_compare->SetFocus();
    }
    m_reference->Bind(wxEVT_FILEPICKER_CHANGED, [this](wxFileDirPickerEvent&) { onChange(); });
    m_compare->Bind(wxEVT_FILEPICKER_CHANGED, [this](wxFileDirPickerEvent&) { onChange(); });
    // Typing is followed on the text box, browsing on the picker. Skip() passes the event on to
    // the picker's own handler, which keeps its path in step with the text.
    for (wxFilePickerCtrl* picker : {m_reference, m_compare})
        if (wxTextCtrl* box = picker->GetTextCtrl())
            box->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
                onChange();
                e.Skip();
            });
    // The event is not skipped, so the dialog's standard handling of wxID_OK, which would close
    // it, does not run: onCompare alone decides.
    m_ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onCompare(); });
    // Without a Cancel button the toolkit would take Escape and the title bar's close button
    // for the only button there, Compare: both cancel instead.
    SetEscapeId(wxID_CANCEL);
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        // A key that is not skipped here does not reach the focused control, so everything but
        // plain Escape is passed on.
        if (e.GetKeyCode() == WXK_ESCAPE && !e.HasAnyModifiers())
            EndModal(wxID_CANCEL);
        else
            e.Skip();
    });
}

std::wstring CompareFilesDialog::reference() const
{
    // The text box comes first, so the name is just what the field shows; the picker's path serves
    // when there is no box.
    const wxTextCtrl* box = m_reference->GetTextCtrl();
    return (box ? box->GetValue() : m_reference->GetPath()).ToStdWstring();
}

std::wstring CompareFilesDialog::compared() const
{
    const wxTextCtrl* box = m_compare->GetTextCtrl();
    return (box ? box->GetValue() : m_compare->GetPath()).ToStdWstring();
}

wxString CompareFilesDialog::message() const { return m_message->GetLabel(); }

void CompareFilesDialog::onChange()
{
    m_ok->Enable(!reference().empty() && !compared().empty());
}

void CompareFilesDialog::onCompare()
{
    // Names are compared as plain text: "a.stp" and "A.stp", or two different paths to one file,
    // count as different.
    if (reference() != compared()) {
        EndModal(wxID_OK);
        return;
    }
    m_message->SetLabel(wxString(text(T_SAME_NAMES)));
}

} // namespace bvxcompare
