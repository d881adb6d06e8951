#include "app/window/SelectDialog.h"

#include "app/window/FileOrFolderChoice.h"
#include "platform/TextCodec.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>

namespace bvxview {

std::vector<std::wstring> SelectDialog::s_selectedPaths;
std::wstring SelectDialog::s_currentFolder;

SelectDialog::SelectDialog(wxWindow* parent, const wxString& title, const std::wstring& folder)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxSize(640, 440), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    m_folder = new wxStaticText(this, wxID_ANY, wxEmptyString);
    m_list = new wxListView(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
    m_list->AppendColumn(wxEmptyString, wxLIST_FORMAT_LEFT, 560);
    m_name = new wxTextCtrl(this, wxID_ANY);
    auto* select = new wxButton(this, wxID_OK, "Select");
    auto* cancel = new wxButton(this, wxID_CANCEL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Item name:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    row->Add(m_name, 1, wxRIGHT, 5);
    row->Add(select, 0, wxRIGHT, 5);
    row->Add(cancel, 0);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_folder, 0, wxEXPAND | wxALL, 5);
    sizer->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 5);
    sizer->Add(row, 0, wxEXPAND | wxALL, 5);
    SetSizer(sizer);
    select->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { this->select(); });
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& e) {
        const std::wstring name = e.GetText().ToStdWstring();
        const auto path = std::filesystem::path(bvxsys::toUtf8(s_currentFolder)) / bvxsys::toUtf8(name);
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec))
            showFolder(bvxsys::fromUtf8(path.lexically_normal().string()));
        else
            this->select();
    });
    showFolder(folder.empty() ? s_currentFolder : folder);
    CentreOnParent();
}

void SelectDialog::showFolder(const std::wstring& folder)
{
    s_currentFolder = folder;
    m_folder->SetLabel(folder);
    m_list->DeleteAllItems();
    std::vector<std::wstring> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(bvxsys::toUtf8(folder), ec), end; !ec && it != end; it.increment(ec))
        names.push_back(bvxsys::fromUtf8(it->path().filename().string()));
    std::sort(names.begin(), names.end());
    for (const auto& name : names)
        m_list->InsertItem(m_list->GetItemCount(), name);
}

std::vector<std::wstring> SelectDialog::selectedNames() const
{
    std::vector<std::wstring> out;
    for (long i = m_list->GetFirstSelected(); i != -1; i = m_list->GetNextSelected(i))
        out.push_back(m_list->GetItemText(i).ToStdWstring());
    return out;
}

void SelectDialog::select()
{
    s_selectedPaths.clear();
    const Choice c = chooseFileOrFolder(s_currentFolder, m_name->GetValue().ToStdWstring(), selectedNames());
    if (c.clearName)
        m_name->Clear();
    switch (c.kind) {
    case Choice::Selected:
        s_selectedPaths.push_back(c.path);
        if (IsModal())
            EndModal(wxID_OK);
        else
            SetReturnCode(wxID_OK);
        break;
    case Choice::Navigate:
        showFolder(c.path);
        break;
    case Choice::KeepOpen:
        break;
    }
}

} // namespace bvxview
