// The numbers that pass between the program's load road, the importer documents and the
// displayers: load modes, import statuses and display results. The program's open, reload and
// new-document roads, its displayers and the import back ends use them.
#pragma once

namespace bvximp {

/// Load mode: a set of bits the program prepares a load with, handed to the importer
/// document's load (bvximp::IDocument::load) and by the CAD back end to its mesh builder.
enum LoadMode : int {
    LOAD_REBUILT_EDGES = 0x20,                  ///< rebuild the edges of faces whose tessellation has none
    LOAD_MODE_NEW_DOCUMENT = 0,                 ///< the display of a new document
    LOAD_MODE_OPEN = LOAD_REBUILT_EDGES,        ///< the open road (32)
    LOAD_MODE_DEFAULT = -1,                     ///< opens that carry a callback, reloads; the default
    LOAD_MODE_COMPARISON = ~LOAD_REBUILT_EDGES, ///< a comparison result (-33): all but rebuilt edges
};

/// Status of an import pass, as the loader thread hands it to the display step
/// (bvximp::IDisplayHelper::loaded) and the load callbacks.
enum ImportStatus : int {
    IMPORT_OK = 0,
    IMPORT_CANCELLED = 1,      ///< the user interrupted the pass
    IMPORT_FAILED = -1,        ///< also: no path, or the document was loaded already
    IMPORT_UNSUPPORTED = -2,   ///< no importer accepts the path
    IMPORT_LOAD_ENDED = 2,     ///< an importer's own value: the load ends, the document stays
    IMPORT_NEW_DOCUMENT = 3,   ///< an importer's own value: the document is renewed
};

/// Result of a displayer's display step (bvximp::IDisplayer::display).
enum DisplayResult : int {
    DISPLAY_DONE = 2,          ///< the model is shown
    DISPLAY_NEXT_FILE = 1,     ///< a file of a multi-file model is shown, the next one loads
    DISPLAY_INTERRUPTED = 0,
    DISPLAY_NOTHING = -1,      ///< nothing to show yet: the load goes on
    DISPLAY_FAILED = -2,
};

} // namespace bvximp
