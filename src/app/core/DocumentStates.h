// The values of the program document's load and save states, which the application, the view
// and the panes read and set (BvxsDoc, bvxview::IDocumentStates).
#pragma once

namespace bvxapp {

enum LoadState : int {
    LOAD_NONE = 0,      // nothing loaded yet, or the last load failed, was interrupted or replaced
    LOAD_RUNNING = 1,   // a load runs: the view ignores input, the file commands are disabled
    LOAD_DONE = 2,      // the last load finished or was abandoned
};

enum SaveState : int {
    SAVE_NONE = 0,
    SAVE_RUNNING = 1,   // an export or save runs
    SAVE_REPORTED = 2,  // the export has just reported back
};

} // namespace bvxapp
