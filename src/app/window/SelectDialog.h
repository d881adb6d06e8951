// The file-or-folder dialog of Insert: lists the current folder, and "Select" chooses the
// selected or typed file, or the folder itself when nothing is selected (FileOrFolderChoice).
// The last choice and folder are shared by every instance.
#pragma once

#include <wx/dialog.h>

#include <string>
#include <vector>

class wxListView;
class wxStaticText;
class wxTextCtrl;

namespace bvxview {

class SelectDialog : public wxDialog
{
public:
    SelectDialog(wxWindow* parent, const wxString& title, const std::wstring& folder);

    // The choice of the last dialog that ended with Select (one path), and its folder.
    static const std::vector<std::wstring>& selectedPaths() { return s_selectedPaths; }
    static const std::wstring& currentFolder() { return s_currentFolder; }

    // What the Select button does (public for tests that drive the dialog without a click).
    void select();
    void showFolder(const std::wstring& folder);

private:
    std::vector<std::wstring> selectedNames() const;

    wxStaticText* m_folder;
    wxListView* m_list;
    wxTextCtrl* m_name;

    static std::vector<std::wstring> s_selectedPaths;
    static std::wstring s_currentFolder;
};

} // namespace bvxview
