#include "app/window/FrameDialogs.h"

#include "app/core/AppStrings.h"

#include "app/window/PictureOptionsDialog.h"
#include "app/window/SelectDialog.h"
#include "app/window/ToolkitPaths.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
// After msgdlg.h, whose base class it builds on.
#include <wx/generic/msgdlgg.h>

namespace bvxview {

namespace {

FileAnswer showFileDialog(wxWindow* parent, const FileRequest& r)
{
    long style = r.kind == FileRequest::Save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    if (r.multiple && r.kind == FileRequest::Open)
        style |= wxFD_MULTIPLE;
    const wxString filter = r.filter.empty() ? wxString(wxFileSelectorDefaultWildcardStr) : wxString(r.filter);
    wxFileDialog dialog(parent, r.title.empty() ? wxString(wxFileSelectorPromptStr) : wxString(r.title), r.folder,
                        r.fileName, filter, style);
    if (!r.filter.empty())
        dialog.SetFilterIndex(r.filterIndex);
    FileAnswer answer;
    if (dialog.ShowModal() != wxID_OK)
        return answer;
    answer.ok = true;
    answer.filterIndex = dialog.GetFilterIndex();
    if (style & wxFD_MULTIPLE) {
        wxArrayString paths;
        dialog.GetPaths(paths);
        for (const wxString& p : paths)
            answer.paths.push_back(pathFromToolkit(p));
    } else {
        answer.paths.push_back(pathFromToolkit(dialog.GetPath()));
    }
    return answer;
}

FileAnswer showSelectDialog(wxWindow* parent, const FileRequest& r)
{
    SelectDialog dialog(parent, r.title, r.folder);
    FileAnswer answer;
    if (dialog.ShowModal() != wxID_OK || SelectDialog::selectedPaths().empty())
        return answer;
    answer.ok = true;
    answer.paths = SelectDialog::selectedPaths();
    return answer;
}

} // namespace

FrameDialogs FrameDialogs::standard()
{
    FrameDialogs d;
    d.chooseFile = [](wxWindow* parent, const FileRequest& r) {
        return r.kind == FileRequest::FileOrFolder ? showSelectDialog(parent, r) : showFileDialog(parent, r);
    };
    d.choosePicture = showPictureOptions;
    d.confirmReplace = [](wxWindow* parent, const std::wstring& path) {
        return wxMessageBox(bvxapp::formatString(bvxapp::IDS_REPLACE_FILE, path), bvxapp::appString(bvxapp::IDS_APP_TITLE),
                            wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, parent) == wxYES;
    };
    d.askSaveChanges = [](wxWindow* parent, const std::wstring& name) {
        // The toolkit's own dialog of the generic kind: a window of this program that input and
        // tests reach like any other (the native one runs a loop of its own).
        wxGenericMessageDialog dialog(parent, wxString::Format("Save changes to %s?", wxString(name)),
                                      bvxapp::appString(bvxapp::IDS_APP_TITLE), wxYES_NO | wxCANCEL | wxICON_QUESTION);
        dialog.SetYesNoCancelLabels("&Save", "Do&n't Save", "Cancel");
        switch (dialog.ShowModal()) {
        case wxID_YES:
            return SaveAnswer::Save;
        case wxID_NO:
            return SaveAnswer::DontSave;
        default:
            return SaveAnswer::Cancel;
        }
    };
    return d;
}

std::wstring toolkitFilter(std::wstring filter)
{
    while (!filter.empty() && filter.back() == L'|')
        filter.pop_back();
    return filter;
}

} // namespace bvxview
