#pragma once
// Type codes of update hints (bvx::IHint::getType).  Senders and receivers agree on these
// values; receivers ignore codes they do not handle.  Codes from 17665 upward belong to
// plug-ins and equal the ids of their own schemas or constants.
namespace bvx {

enum HintCode : short {
    HINT_STARTUP = 0,               // program: during start-up
    HINT_NEW_DOCUMENT = 1,          // program: File New made an empty document
    HINT_DOCUMENT_DISPLAYED = 3,    // display step / compare plug-in: a loaded document or a comparison result was displayed
    HINT_CLOSE_DOCUMENT = 4,        // program: the current document is to be closed
    HINT_BEFORE_OPEN = 5,           // program / compare plug-in: before a document is opened (views drop highlight and selection, schemas are cleaned up)
    HINT_DISPLAY_STAGE_1 = 6,       // display step: stages of displaying a loaded document
    HINT_DISPLAY_STAGE_2 = 7,
    HINT_DISPLAY_FIT = 8,           // display step: last stage; the main view fits the camera to the model
    HINT_VISIBILITY_CHANGED = 9,    // hide/isolate commands, annotation list, scene tree, PMI, BOM, analysis plug-ins
    HINT_ALL_VISIBLE = 10,          // show-all command, scene tree: every node was made visible
    HINT_11 = 11,                   // annotation list, sectioning, PMI and model-views plug-ins
    HINT_ZOOM_SELECTION = 12,       // zoom to selection; program after the options dialog and after a load
    HINT_MODEL_VIEW_ADDED = 13,     // markup plug-in: a model view was added
    HINT_PMI_FROM_MARKUP = 14,      // markup plug-in: PMI was built from markups
    HINT_PMI_CHANGED = 15,          // markup, annotation list, PMI and model-views plug-ins: PMI built or changed
    HINT_DOCUMENT_SAVED = 16,       // program: the document was saved (the main view updates its title)
    HINT_RESCAN_REQUEST = 17,       // plug-ins: the main view asks the loader thread to rescan the importer and exporter folders
    HINT_PLUGINS_RESCANNED = 18,    // program: the importer and exporter folders were rescanned
    HINT_HOME_STATE = 19,           // home-view command: the model was reset to its home state
    HINT_ANIMATION_RESET = 20,      // animation reset, model-views plug-in
    HINT_21 = 21,                   // PMI plug-in
    HINT_BEFORE_REPLACE = 24,       // compare plug-in, before it replaces the document: the main view asks to save
    HINT_25 = 25,                   // compare plug-in
    HINT_PHYSICAL_PROPERTIES = 26,  // CAD import back end: physical properties computed in the background
    HINT_FRAME_DESTROYED = 27,      // program's main frame: the main frame is being destroyed
    HINT_28 = 28,                   // online-services plug-in: check the companion program, reload its notifications
    HINT_FILTERS_BUILT = 29,        // program: the open and save filters were built
    HINT_TOUCH_MARKUP = 17665,      // touch-markup plug-in
    HINT_BOM = 17676,               // bill-of-materials plug-in
    HINT_COMPONENT_MOVED = 17807    // move plug-in: a component was moved (sectioning reacts)
};

} // namespace bvx
