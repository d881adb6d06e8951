// The options dialog: the program's General page (background and highlight colours, update
// check, the open dialog at start-up, the importers' check-box options) and Export page (the
// exporters' options laid out from their descriptions), then the GUI plug-ins' pages. It edits
// the options record the application hands it; preference values change only with OK.
#pragma once

#include <functional>
#include <memory>

struct OptionsRecord;
class wxWindow;

namespace bvx {
class PreferenceManager;
}

namespace bvxview {

// Index of the update-interval choice: 0 for 15 days, 1 for 30, 2 for 60, 3 for anything else
// (never); and back (-1 for never).
int updateIntervalIndex(int days);
int updateIntervalDays(int index);

// Runs the dialog; true when it ended with OK (record and preference values then hold the
// choices). addPages, when set, adds the GUI plug-ins' pages to the sheet's book.
bool runOptionsSheet(wxWindow* parent, OptionsRecord& record, const std::shared_ptr<bvx::PreferenceManager>& prefs,
                     bool twoDViewer, const std::function<void(wxWindow* book)>& addPages = {});

} // namespace bvxview
