// The Compare Files dialog: a reference file and a compare file, each typed or browsed with the
// comparer's file types; two equal names are refused.
#pragma once

#include <wx/dialog.h>

#include <string>
#include <vector>

class wxButton;
class wxFilePickerCtrl;
class wxStaticText;

namespace bvxcompare {

class CompareFilesDialog : public wxDialog {
public:
    CompareFilesDialog(wxWindow* parent, const std::vector<std::wstring>& formats, const std::wstring& reference);

    std::wstring reference() const;
    std::wstring compared() const;
    wxFilePickerCtrl* referencePicker() const { return m_reference; }
    wxFilePickerCtrl* comparePicker() const { return m_compare; }
    wxButton* compareButton() const { return m_ok; }
    wxString message() const;

private:
    void onChange();
    void onCompare();

    wxFilePickerCtrl* m_reference = nullptr;
    wxFilePickerCtrl* m_compare = nullptr;
    wxStaticText* m_message = nullptr;
    wxButton* m_ok = nullptr;
};

} // namespace bvxcompare
