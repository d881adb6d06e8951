// The import of one open, reload or part file on the loader thread.
#pragma once

#include "openroad/openroad_export.h"

namespace bvx {
class PreferenceManager;
}
namespace bvximp {
class ImportManager;
}

namespace bvxopen {

class LoadDisplayHelper;

// Gives the helper the import preferences of `preferences` (may be null) when it has none,
// chooses the importer of `importers` for the helper's path and the loader of its import
// factories, and runs the load with the helper's answers held, so that the last one leaves after
// the importer's post-compute task was stored. Without a path, an importer or a loader the
// load is answered once, with the reason as the status text when there is one.
OPENROAD_API void runImport(const bvximp::ImportManager* importers, LoadDisplayHelper& helper,
                            bvx::PreferenceManager* preferences);

} // namespace bvxopen
