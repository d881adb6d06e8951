// The selection rules of the file-or-folder dialog: one file or one folder is chosen, from
// what is typed in the name box and what is selected in the listing of the current folder.
#pragma once

#include <string>
#include <vector>

namespace bvxview {

struct Choice
{
    enum Kind {
        Selected,  // path is the choice; the dialog ends
        Navigate,  // the typed name is a folder (or names nothing): the dialog goes there
        KeepOpen   // nothing to choose; the dialog stays open
    };
    Kind kind = KeepOpen;
    std::wstring path;
    bool clearName = false;  // the name box is emptied
};

// folder: the folder shown; typed: the name box (a name in the folder, or a path); selected:
// the names of the items selected in the listing.
Choice chooseFileOrFolder(const std::wstring& folder, const std::wstring& typed,
                          const std::vector<std::wstring>& selected);

} // namespace bvxview
