// The file dialogs and questions the main window's commands show, behind a table of functions: the frame
// calls them and gets the user's answer, so that tests answer without a modal loop. The
// standard table shows the wx file dialog and the file-or-folder dialog (SelectDialog).
#pragma once

#include <functional>
#include <string>
#include <vector>

class wxWindow;

namespace bvxview {

struct PictureRequest;

struct FileRequest
{
    enum Kind { Open, Save, FileOrFolder };
    Kind kind = Open;
    std::wstring title;     // empty: the toolkit's own
    std::wstring filter;    // "description|pattern|..."; empty: every file
    int filterIndex = 0;    // 0-based
    std::wstring folder;    // where the dialog starts; empty: where it was last
    std::wstring fileName;  // the name offered
    bool multiple = false;  // several files may be chosen
};

struct FileAnswer
{
    bool ok = false;                 // false: cancelled
    std::vector<std::wstring> paths; // one unless the request allowed several
    int filterIndex = 0;             // 0-based, the filter chosen
};

// The user's answer to "Save changes to ...?".
enum class SaveAnswer { Save, DontSave, Cancel };

struct FrameDialogs
{
    std::function<FileAnswer(wxWindow* parent, const FileRequest& request)> chooseFile;
    // Whether the existing file at path may be replaced.
    std::function<bool(wxWindow* parent, const std::wstring& path)> confirmReplace;
    // Whether the modified document `name` is saved before it is closed.
    std::function<SaveAnswer(wxWindow* parent, const std::wstring& name)> askSaveChanges;
    // The size and background of a picture to save (PictureOptionsDialog.h); false: cancelled.
    std::function<bool(wxWindow* parent, PictureRequest& request)> choosePicture;

    // The wx dialogs.
    static FrameDialogs standard();
};

// "JT Files (*.jt)|*.jt||" -> "JT Files (*.jt)|*.jt": the toolkit takes no empty last pair.
std::wstring toolkitFilter(std::wstring filter);

} // namespace bvxview
